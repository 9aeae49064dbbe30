// The About box: its window, closing it from the page button, the registry reader and the
// start of the system-information program from either registry place.
#include "app_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include "mainwindow/about.h"
#include "platform/registry.h"

namespace {

using apptest::AppFixture;

const QString kInfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
const QString kLocKey = "SOFTWARE\\Microsoft\\Shared Tools Location";

class AboutTest : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        kx::registry::deleteKey(kx::RegRoot::LocalMachine, "SOFTWARE\\Microsoft");
    }

    // A small program that leaves a marker file when it runs.
    QString writeProgram(const QString& folder, const QString& name) {
        QDir().mkpath(folder);
        const QString path = folder + '/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QString("#!/bin/sh\necho ran > '%1'\n").arg(marker()).toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QString marker() const { return programFile("ran.txt"); }
    bool programRan() {
        return waitUntil([&] { return QFile::exists(marker()); }, 5000);
    }
};

TEST_F(AboutTest, TheBoxShowsTitleAndVersion) {
    frmAbout about;
    EXPECT_EQ(about.windowTitle(), QString("About KX NORVAT DOV"));
    EXPECT_EQ(about.lblVersion->text(), QString("Version 1.3.2"));
    EXPECT_EQ(about.Label2->text(), QString("DOV"));
    EXPECT_FALSE(about.lblUrl->text().isEmpty());
    EXPECT_EQ(about.Image1->pixmap().size(), QSize(403, 82));
    EXPECT_EQ(about.cmdOK->text(), QString("OK"));
    EXPECT_TRUE(about.cmdOK->isDefault());
    EXPECT_EQ(about.cmdSysInfo->text(), QString("&System Info..."));
    EXPECT_TRUE(about.isModal());
}

// The page button shows the box modally and returns when it is closed: by Esc, Enter (both
// press OK) or OK itself. The main window's page does not change.
TEST_F(AboutTest, ThePageButtonWaitsUntilTheBoxIsClosed) {
    ASSERT_TRUE(start());
    FormDOV& w = form();
    const struct {
        const char* how;
        std::function<void(QWidget*)> close;
    } ways[] = {
        {"Esc", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); }},
        {"Enter", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }},
        {"OK", [](QWidget* box) { box->findChild<QPushButton*>("cmdOK")->click(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        QString title;
        bool closedByUs = false;
        QTimer::singleShot(50, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box) return;
            title = box->windowTitle();
            way.close(box);
            closedByUs = true;
        });
        // Should a way fail to close the box, this ends the test instead of hanging it.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (QWidget* box = QApplication::activeModalWidget()) box->hide();
        });
        guard.start(3000);
        w.pageAbout->click();
        EXPECT_TRUE(closedByUs);
        EXPECT_TRUE(guard.isActive()) << "closed only by the guard";
        EXPECT_EQ(title, QString("About KX NORVAT DOV"));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_TRUE(w.CDOV.Visible()); // still the Control page
}

TEST_F(AboutTest, GetKeyValueReadsTextsAndNumbers) {
    using namespace kx::registry;
    const auto root = kx::RegRoot::LocalMachine;
    const QString key = "SOFTWARE\\Microsoft\\Test";
    ASSERT_EQ(setString(root, key, "Text", "/opt/info/bin"), kx::kRegOk);
    ASSERT_EQ(setDword(root, key, "Number", 0x1A2B3C4D), kx::kRegOk);
    ASSERT_EQ(setDword(root, key, "Small", 0x1234), kx::kRegOk);
    ASSERT_EQ(setString(root, key, "Long", QString(1100, 'x')), kx::kRegOk);
    ASSERT_EQ(setString(root, key, "Fits", QString(1023, 'y')), kx::kRegOk);

    const struct {
        const char* key;
        const char* value;
        bool ok;
        QString text;
    } cases[] = {
        {"SOFTWARE\\Microsoft\\Test", "Text", true, "/opt/info/bin"},
        {"SOFTWARE\\Microsoft\\Test", "Number", true, "&h1A2B3C4D"},
        // bytes 34 12 00 00: the last zero goes as a text's terminator would
        {"SOFTWARE\\Microsoft\\Test", "Small", true, "&h001234"},
        {"SOFTWARE\\Microsoft\\Test", "Fits", true, QString(1023, 'y')},
        {"SOFTWARE\\Microsoft\\Test", "Long", false, ""}, // over 1024 bytes
        {"SOFTWARE\\Microsoft\\Test", "Missing", false, ""},
        {"SOFTWARE\\Microsoft\\Nothing", "Text", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        QString result = "before";
        EXPECT_EQ(GetKeyValue(kx::HKEY_LOCAL_MACHINE, c.key, c.value, result), c.ok);
        EXPECT_EQ(result, c.text);
    }
}

TEST_F(AboutTest, SystemInfoStartsThePathOfTheFirstPlaceAsItStands) {
    const QString program = writeProgram(programFile("tools"), "sysinfo");
    ASSERT_EQ(kx::registry::setString(kx::RegRoot::LocalMachine, kInfoKey, "PATH", program),
              kx::kRegOk);
    // The second place names a folder without the program: the first place wins.
    ASSERT_EQ(kx::registry::setString(kx::RegRoot::LocalMachine, kLocKey, "MSINFO",
                                      programFile("nowhere")),
              kx::kRegOk);
    frmAbout about;
    about.cmdSysInfo->click();
    EXPECT_TRUE(programRan());
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();

    // A path that names no program: the start fails, and the message says so.
    ASSERT_EQ(kx::registry::setString(kx::RegRoot::LocalMachine, kInfoKey, "PATH",
                                      programFile("no-such-program")),
              kx::kRegOk);
    about.StartSysInfo();
    EXPECT_EQ(boxTexts(), QStringList("System Information Is Unavailable At This Time"));
    EXPECT_EQ(boxes().value(0).buttons, kx::vbOKOnly);
}

TEST_F(AboutTest, SystemInfoFindsMsinfo32InTheFolderOfTheSecondPlace) {
    const QString folder = programFile("msinfo");
    ASSERT_EQ(kx::registry::setString(kx::RegRoot::LocalMachine, kLocKey, "MSINFO", folder),
              kx::kRegOk);
    frmAbout about;

    // The folder without MSINFO32.EXE.
    QDir().mkpath(folder);
    about.StartSysInfo();
    EXPECT_EQ(boxTexts(), QStringList("System Information Is Unavailable At This Time"));
    clearBoxes();

    writeProgram(folder, "MSINFO32.EXE");
    about.StartSysInfo();
    EXPECT_TRUE(programRan());
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
}

TEST_F(AboutTest, SystemInfoWithNeitherPlaceShowsTheMessage) {
    frmAbout about;
    about.show();
    about.cmdSysInfo->click();
    EXPECT_EQ(boxTexts(), QStringList("System Information Is Unavailable At This Time"));
    EXPECT_TRUE(about.isVisible()); // the About box stays open
}

} // namespace
