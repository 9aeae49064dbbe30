#pragma once
// Starting another program: the program and its arguments are handed over as they are,
// never through a shell, and the caller does not wait for it.
#include <QString>
#include <QStringList>

#include "kxplatform_export.h"

namespace kx {

// Starts the program (a path, or a name looked up on PATH) detached from this process.
// True when it started. workingDir "" = this process's current folder.
KXPLATFORM_EXPORT bool startProgram(const QString& program, const QStringList& arguments = {},
                                    const QString& workingDir = QString());

} // namespace kx
