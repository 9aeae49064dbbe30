#pragma once
// Where the program finds things: its own folder, the per-user configuration folder,
// the private temporary folder that stands for the system's "c:\temp", and the device
// behind a serial port number.
#include <QString>

#include "kxplatform_export.h"

namespace kx {

// The folder of the running executable (overridable by tests, see setProgramFolderForTests).
KXPLATFORM_EXPORT QString programFolder();

// "<program folder>/<name>"; name may start with a slash or backslash ("\\ICON\\X.JPG").
KXPLATFORM_EXPORT QString programFile(const QString& name);

// The user's configuration folder for this system: $XDG_CONFIG_HOME/kx (~/.config/kx).
// Not created here.
KXPLATFORM_EXPORT QString configFolder();

// The private per-user temporary folder: $KX_TEMP, else $XDG_RUNTIME_DIR/kx-temp,
// else ~/.cache/kx/temp. Only the path: its files are used through PrivateFolder
// (private_folder.h).
KXPLATFORM_EXPORT QString tempFolder();

// "<temp folder>/<name>".
KXPLATFORM_EXPORT QString tempFile(const QString& name);

// True when the temporary folder exists and is private (PrivateFolder().isOpen()).
KXPLATFORM_EXPORT bool tempFolderExists();

// Creates the temporary folder with mode 0700 when it is missing. Returns false (and
// leaves things alone) when it cannot be created, or when the path exists but is not a
// real directory owned by this user with no access for others: a folder that another user
// could plant links in is never used (PrivateFolder(CreateMissing).isOpen()).
KXPLATFORM_EXPORT bool ensureTempFolder();

// The device file of serial port n (1-based, as COMn): the target of
// <config folder>/dosdevices/comN when that entry exists (even as a dangling link, which
// then names a port that is not there), else /dev/ttyS(n-1).
KXPLATFORM_EXPORT QString serialDevicePath(int n);

namespace testing {
// Points programFolder() somewhere else (tests run from their own folder). Empty resets.
KXPLATFORM_EXPORT void setProgramFolder(const QString& folder);
} // namespace testing

} // namespace kx
