#pragma once
// frmAbout: the About box, a small modal window over the main window with the program's
// title and version and a button that starts the system-information program, found through
// the registry. Every opening makes a new window (OK unloads it).
//
//   frmAbout about(this);
//   about.exec(); // returns when the box is closed (OK, Enter, Esc)
#include <QDialog>
#include <QString>

#include "platform/regapi.h"

class QLabel;
class QPushButton;

// The program's title and version (App.Title, App.Major, App.Minor, App.Revision).
namespace App {
inline const QString Title = QStringLiteral("KX NORVAT DOV");
inline constexpr int Major = 1;
inline constexpr int Minor = 3;
inline constexpr int Revision = 2;
} // namespace App

class frmAbout : public QDialog {
  public:
    // Builds the window and runs Form_Load.
    explicit frmAbout(QWidget* parent = nullptr);

    // Caption "About " + the title; lblVersion "Version major.minor.revision".
    void Form_Load();
    // Unloads the window. Also what Esc and the window's close button do.
    void cmdOK_Click();
    void cmdSysInfo_Click();
    // Finds the system-information program in the registry and starts it without waiting;
    // "System Information Is Unavailable At This Time" when it cannot.
    void StartSysInfo();

    QLabel* Image1 = nullptr;          // the banner, 403 x 82 pixels
    QLabel* Label2 = nullptr;          // "DOV"
    QLabel* lblVersion = nullptr;      // "Version 1.3.2"
    QLabel* lblUrl = nullptr;          // the web address
    QPushButton* cmdOK = nullptr;      // "OK": default and cancel button
    QPushButton* cmdSysInfo = nullptr; // "&System Info..."

  protected:
    // Esc (the cancel button) and closing the window press OK.
    void reject() override;
};

// Reads a registry value below root\keyName into keyVal. A text value gives its text; a
// 32-bit number "&h" and its bytes in hexadecimal from the last to the first (a last byte
// of 0 is dropped first, as for the terminating zero of a text); other types leave keyVal as
// it was. True when the key opened and the value (at most 1024 bytes) was read; otherwise
// keyVal is "" and the result False.
bool GetKeyValue(kx::HKEY keyRoot, const QString& keyName, const QString& subKeyRef,
                 QString& keyVal);
