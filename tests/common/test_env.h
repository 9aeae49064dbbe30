#pragma once
#include <QString>
#include <QStringList>

class QListWidget;

namespace kxtest {

// Private folder of this test process; configuration, registry store, VISA resource
// file and the temporary folder all live below it, so tests never touch the user's files.
QString sandboxDir();

// The program's folder of the build (executables, KXDevice, dov.mdb, ICON/).
QString programDir();

// A fresh dov.mdb as the build makes it (the program's own copy keeps what it stored).
QString freshDatabase();

// The source tree and the build tree.
QString sourceDir();
QString binaryDir();

// Writes the VISA resource file ($KX_VISA_CONF) with these lines.
void writeResourceFile(const QStringList& lines);

// Makes <config>/dosdevices/comN a link to target (replacing an older link).
void linkComPort(int n, const QString& target);

// Points every COM port 1..16 at a path that does not exist, so that the machine's own
// serial ports take no part in a search.
void hideComPorts();

// Makes the temporary folder one that is not private, holding files named `names` with the
// text "planted": a link to a private folder of the sandbox (kind "link") or a folder open to
// every user (kind "open to others"). Returns the folder where the planted files lie.
QString makeTempFolderNotPrivate(const QString& kind, const QStringList& names);
// Removes the temporary folder, whatever it is, and the link's target.
void removeTempFolder();
// The text of a planted file, "<missing>" when it is gone.
QByteArray plantedText(const QString& folder, const QString& name);

// Clicks the list's item `row` with the mouse, as the operator does: a press and release at
// the item's centre on the list's viewport (scrolled into view first).
void clickListItem(QListWidget* list, int row);

} // namespace kxtest
