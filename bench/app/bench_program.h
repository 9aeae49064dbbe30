#pragma once
// The program as the benchmarks of the data-log page start it: a private sandbox for the
// per-user folders, the control KXDevice.ocx registered in a private registry, and the main
// window on a program folder of its own with a fresh dov.mdb and the ICON pictures.
#include <QString>

#include <memory>

class FormDOV;

namespace benchapp {

// Points the per-user folders (configuration, registry, temporary folder, VISA resources)
// into `root`. Call before the QApplication is made.
void useSandbox(const QString& root);

// Registers the control, lays out <root>/program and starts the main window there, shown on
// the Data Log page, with message boxes answered OK. Null (and a message on stderr) when
// any step fails.
std::unique_ptr<FormDOV> startProgram(const QString& root);

// The program's database file.
QString programDatabase(const QString& root);

} // namespace benchapp
