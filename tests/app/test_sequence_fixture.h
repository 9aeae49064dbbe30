#pragma once
// Fixture of the sequence page's tests: the program started on its own program folder,
// sequence images made with the simulated load's builders, the open dialog answered by a
// responder, the two sequence tables read back, and a send to the simulated load counted
// command by command.
#include <QByteArray>
#include <QFile>
#include <QListWidget>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <stdexcept>

#include "app_fixture.h"
#include "mainwindow/database.h"
#include "platform/commondialog.h"
#include "platform/events.h"
#include "tools/dovsim/images.h"

namespace seqtest {

class SequenceTest : public apptest::AppFixture {
  protected:
    void TearDown() override {
        kx::setDialogResponder({});
        kx::testing::setSleepHook({});
        kx::testing::setSleepScale(1.0);
        AppFixture::TearDown();
    }

    // Starts the program and shows the Sequence page.
    FormDOV& startOnPage() {
        FormDOV* w = start();
        EXPECT_TRUE(w);
        if (!w) throw std::runtime_error("the program did not start");
        w->pageSequence_Click();
        clearBoxes();
        return *w;
    }

    // Writes a file into the program's folder and returns its path.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = programFile(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    QString writeImage(const QString& name, const dovsim::SequenceSpec& spec) {
        return writeFile(name, dovsim::makeSequenceImage(spec));
    }

    // Every open dialog answers `path` ("" = cancelled).
    static void answerDialogs(const QString& path) {
        kx::setDialogResponder([path](const kx::DialogCall&) { return path; });
    }
    // The operator opens `path` through the dialog.
    void openFile(const QString& path) {
        answerDialogs(path);
        form().seqOpen_Click();
    }

    QStringList listLines() {
        QStringList lines;
        for (int i = 0; i < form().lstSequence->count(); ++i)
            lines << form().lstSequence->item(i)->text();
        return lines;
    }

    static QList<QVariantList> rows(const QString& sql) {
        QList<QVariantList> result;
        dao::Recordset rs = modDOVScreen::MainDatabase->OpenRecordset(sql);
        for (; !rs.Eof(); rs.MoveNext()) {
            QVariantList row;
            for (int i = 0; i < rs.FieldCount(); ++i)
                row << rs.Fields(i);
            result << row;
        }
        return result;
    }
    static QList<QVariantList> headRows() {
        return rows("SELECT Item, \"The Current Settings\", \"Update\" FROM DOVSeqHead "
                    "ORDER BY rowid");
    }
    static QList<QVariantList> pointRows() {
        return rows("SELECT \"Index\", DurTime, \"Current\", SlewrateUp, SlewrateDown "
                    "FROM DOVSeqData ORDER BY rowid");
    }

    // Connects the simulated load and shows the Sequence page; from here on the waits of
    // the send take no time, and every 200 ms pause is counted.
    bool connectForSend() {
        if (!connectLoad()) return false;
        form().pageSequence_Click();
        kx::testing::setSleepScale(0);
        pauses_ = 0;
        kx::testing::setSleepHook([this](int ms) {
            if (ms == 200) ++pauses_;
        });
        clearBoxes();
        clearReceived();
        return true;
    }

    // Presses Send and returns what the load received, once it has received `expected`
    // commands (or after a few seconds).
    QStringList sendAndReceive(int expected) {
        form().seqSend_Click();
        waitUntil([&] { return received().size() >= expected; }, 5000);
        pump(50);
        return received();
    }
    int pauses() const { return pauses_; }

  private:
    int pauses_ = 0;
};

} // namespace seqtest
