/*
 * Starts a program detached, without a shell; an empty program name is refused outright.
 */
#include "process.h"

#include <QProcess>

namespace kx {

bool startProgram(const QString& program, const QStringList& arguments, const QString& workingDir) {
    if (program.isEmpty()) return false;
    return QProcess::startDetached(program, arguments, workingDir);
}

} // namespace kx
