#include "test_env.h"

namespace kxtest {

namespace {
QString g_sandbox;
}

void setSandboxDir(const QString& dir) { g_sandbox = dir; }
QString sandboxDir() { return g_sandbox; }
QString programDir() { return QStringLiteral(KX_PROGRAM_DIR); }
QString sourceDir() { return QStringLiteral(KX_SOURCE_DIR); }
QString binaryDir() { return QStringLiteral(KX_BINARY_DIR); }

} // namespace kxtest
