/*
 * Owns a worker thread on which a Station is created, used and deleted. Every public call goes
 * through run, which calls the function directly when already on that thread and otherwise queues
 * it to a context object living there, blocking until it has run. The constructor starts the
 * thread before creating the station; the destructor deletes the station on its own thread before
 * stopping the thread and deleting the context.
 */
#include "tools/dovsim/harness.h"

#include "tools/dovsim/station.h"

#include <QDebug>
#include <QMetaObject>
#include <QThread>

namespace dovsim {

Harness::Harness(const Options& options) : m_thread(std::make_unique<QThread>()) {
    m_thread->setObjectName("dovsim");
    m_context = new QObject;
    m_context->moveToThread(m_thread.get());
    m_thread->start();
    run([this, options] { m_station = new Station(options); });
}

Harness::~Harness() {
    run([this] {
        delete m_station;
        m_station = nullptr;
    });
    m_thread->quit();
    m_thread->wait();
    delete m_context; // its thread has ended: safe to delete from here
}

void Harness::run(const std::function<void()>& f) const {
    // Calling directly on the worker thread avoids the deadlock a blocking queued call to its own
    // thread would cause.
    if (QThread::currentThread() == m_thread.get())
        f();
    else
        QMetaObject::invokeMethod(m_context, f, Qt::BlockingQueuedConnection);
}

template <typename T> T Harness::started(const std::function<T(Station&)>& start) {
    // A default-constructed result, 0 or an empty string, counts as a failed start and is logged
    // with the station's reason.
    T result{};
    run([&] {
        result = start(*m_station);
        if (result == T{}) qWarning().noquote() << "dovsim:" << m_station->errorString();
    });
    return result;
}

quint16 Harness::startTcp(quint16 port) {
    return started<quint16>([port](Station& s) { return s.startTcp(port); });
}

QString Harness::startPty() {
    return started<QString>([](Station& s) { return s.startPty(); });
}

quint16 Harness::startVxi11(quint16 portmapPort) {
    return started<quint16>([portmapPort](Station& s) { return s.startVxi11(portmapPort); });
}

QStringList Harness::commands() const {
    QStringList result;
    // Capturing locals by reference is sound because run returns only after the lambda has
    // finished.
    run([&] { result = m_station->simulator().commands(); });
    return result;
}

void Harness::clearCommands() {
    run([&] { m_station->simulator().clearCommands(); });
}

void Harness::setFaults(const Faults& faults) {
    run([&] { m_station->simulator().setFaults(faults); });
}

void Harness::withSimulator(const std::function<void(Simulator&)>& f) {
    run([&] { f(m_station->simulator()); });
}

} // namespace dovsim
