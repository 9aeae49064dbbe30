#pragma once
// The program as the benchmarks of the data-log page start it: a private sandbox for the
// per-user folders, the control KXDevice.ocx registered in a private registry, and the main
// window on a program folder of its own with a fresh dov.mdb and the ICON pictures.
#include <QString>
#include <QTemporaryDir>

#include <memory>

class FormDOV;

namespace benchapp {

// A private folder for the per-user folders (configuration, registry, temporary folder, VISA
// resources), which point into it while it lives, and the platform offscreen unless
// QT_QPA_PLATFORM names one. Make it before the QApplication.
class Sandbox {
  public:
    Sandbox();
    QString root() const { return dir_.path(); }

  private:
    QTemporaryDir dir_;
};

// Registers the control, lays out <root>/program and starts the main window there, shown on
// the Data Log page, with message boxes answered OK. Null (and a message on stderr) when
// any step fails.
std::unique_ptr<FormDOV> startProgram(const QString& root);

// The program's database file.
QString programDatabase(const QString& root);

} // namespace benchapp
