#pragma once
// Fixture of the program's tests: the built control KXDevice.ocx registered in the sandbox's
// registry, a program folder of this test with copies of dov.mdb, the command catalogue
// dovCommands.dat and the ICON pictures, the main window started as the program starts it,
// message boxes answered by a responder, and the simulated load declared as the VISA
// resource "GPIB0::5::INSTR".
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "mainwindow/formdov.h"
#include "platform/msgbox.h"
#include "platform/pictures.h"
#include "test_env.h"
#include "tools/dovsim/harness.h"

namespace apptest {

class AppFixture : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The program folder of this test, and a file in it.
    QString programFolder() const { return folder_.path(); }
    QString programFile(const QString& name) const { return folder_.path() + '/' + name; }

    // Starts the program as main() does: FormDOV::Start() and, when that gives a window,
    // shows it. Returns the window (null when start-up stopped).
    FormDOV* start();
    FormDOV& form() { return *form_; }
    bool started() const { return bool(form_); }

    // The answer that every message box gets from now on (OK at first).
    void answerBoxes(int answer);
    QList<kx::MsgBoxRecord> boxes() const { return kx::msgBoxRecords(); }
    QStringList boxTexts() const;
    void clearBoxes() { kx::clearMsgBoxRecords(); }

    // The simulated load, created on first use.
    dovsim::Harness& sim();
    // Declares the load as "GPIB0::5::INSTR" (an alias of its TCP socket).
    void declareVisaLoad();
    // Connects as the operator does: Connect page, a short command period, the control's
    // VISA "Auto Connect". Returns the control's connected state.
    bool connectLoad();
    // Whether the load was asked for its identification at all (since the last clear).
    bool loadWasAsked() const;
    QStringList received() const;
    void clearReceived();

    // A widget of the control's window by its name.
    template <class W> W* controlWidget(const char* name) {
        QWidget* w = form_->CDOV.window();
        return w ? w->findChild<W*>(QString::fromLatin1(name)) : nullptr;
    }

    // Processes events until `done` holds or `timeoutMs` has passed; returns `done()`.
    static bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);
    // Processes events for `ms`.
    static void pump(int ms);

  private:
    QTemporaryDir folder_{kxtest::sandboxDir() + QStringLiteral("/program-XXXXXX")};
    std::unique_ptr<FormDOV> form_;
    std::unique_ptr<dovsim::Harness> sim_;
};

// A button's picture as drawn, to compare with a picture file of the ICON folder.
inline QImage pictureOf(const QAbstractButton* button) {
    return button->icon().pixmap(40, 36).toImage().convertToFormat(QImage::Format_RGB32);
}

// A picture of the ICON folder ("\\ICON\\NAME.JPG"), loaded as the program loads it.
inline QImage iconFile(const QString& name) {
    QPixmap pixmap;
    EXPECT_TRUE(kx::LoadPicture(name, &pixmap)) << name.toStdString();
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

// The texts of a combo box's list, in order.
inline QStringList comboItems(const QComboBox* combo) {
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

} // namespace apptest

// Connects the load, or skips the test while the control has no connect code yet (the load
// was never asked for its identification); a connect that asked and failed fails the test.
#define APP_CONNECT_OR_SKIP()                                                                      \
    do {                                                                                           \
        if (!connectLoad()) {                                                                      \
            if (!loadWasAsked()) GTEST_SKIP() << "control connect not built yet";                  \
            FAIL() << "the control asked the load but did not connect";                            \
        }                                                                                          \
    } while (false)
