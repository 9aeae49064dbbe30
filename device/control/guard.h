#pragma once
// Handlers of the control end quietly at their first run-time error: the operator sees
// nothing, the caller an empty reply. These helpers catch what the layers below throw.
#include <QDebug>

#include <exception>

namespace kxdevice {

// Runs f; a run-time error (an exception of the serial component, the VISA session, a
// conversion) ends it quietly. Returns false when f was ended by an error.
template <class F> bool quietly(F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        qDebug() << "KXDevice: handler ended by" << e.what();
        return false;
    } catch (...) {
        qDebug() << "KXDevice: handler ended by an unknown error";
        return false;
    }
}

} // namespace kxdevice
