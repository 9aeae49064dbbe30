#pragma once
#include <QString>

namespace kxtest {

// Private folder of this test process; configuration, registry store, VISA resource
// file and the temporary folder all live below it, so tests never touch the user's files.
QString sandboxDir();

// The program's folder of the build (executables, KXDevice, dov.mdb, ICON/).
QString programDir();

// The source tree and the build tree.
QString sourceDir();
QString binaryDir();

} // namespace kxtest
