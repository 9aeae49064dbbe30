#pragma once
// Fixture of the command page's tests: the program started on its own program folder (with
// the shipped catalogue, or one that a test writes), file dialogs answered by a responder, and
// the simulated load connected over VISA with a short command period when a test needs it.
// A repeat run is driven as the operator drives it: Start is pressed, and a timer of the
// window acts (Stop, a page switch, ...) once a condition holds.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <stdexcept>

#include "app_fixture.h"
#include "console/richtextbox.h"
#include "platform/commondialog.h"
#include "platform/events.h"

namespace consoletest {

class ConsoleTest : public apptest::AppFixture {
  protected:
    void TearDown() override {
        if (runTimer_) runTimer_->stop();
        kx::setDialogResponder({});
        kx::clearDialogCalls();
        kx::testing::setSleepHook({});
        AppFixture::TearDown();
    }

    // Replaces the catalogue beside the program with these bytes (before start-up).
    void writeCatalogue(const QByteArray& bytes) {
        QFile file(programFile("dovCommands.dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Starts the program; the test stops when start-up fails.
    FormDOV& startProgram() {
        FormDOV* w = start();
        EXPECT_TRUE(w);
        if (!w) throw std::runtime_error("the program did not start");
        return *w;
    }

    // Starts the program and shows the command page (no load).
    FormDOV& showPage() {
        FormDOV& w = startProgram();
        w.pageCommand_Click();
        return w;
    }

    // After connectLoad(): the command page shown and the load's log emptied.
    void showPageConnected() {
        form().pageCommand_Click();
        clearReceived();
        clearBoxes();
    }

    void setScript(const QStringList& lines) {
        form().lstCmdPool->clear();
        form().lstCmdPool->addItems(lines);
    }
    QStringList script() const {
        QStringList lines;
        QListWidget* list = const_cast<ConsoleTest*>(this)->form().lstCmdPool;
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    // The selected script line, -1 for none.
    int selectedLine() {
        QListWidgetItem* item = form().lstCmdPool->currentItem();
        return item && item->isSelected() ? form().lstCmdPool->row(item) : -1;
    }
    void selectLine(int row) { form().lstCmdPool->setCurrentRow(row); }

    QStringList catalogue() {
        QStringList keys;
        for (int i = 0; i < form().lstCommand->count(); ++i)
            keys << form().lstCommand->item(i)->text();
        return keys;
    }
    // Chooses the catalogue entry `key` as the operator does: a mouse click on its item.
    void chooseCommand(const QString& key) {
        QListWidget* list = form().lstCommand;
        const QList<QListWidgetItem*> found = list->findItems(key, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << key.toStdString();
        kxtest::clickListItem(list, list->row(found.first()));
    }
    QStringList labels() {
        return {form().lblCommand[0]->text(), form().lblCommand[1]->text(),
                form().lblCommand[2]->text()};
    }

    QString logText() { return form().txtExecLog->Text(); }

    // Every file dialog from now on is answered with `path` ("" cancels it).
    static void answerDialogs(const QString& path) {
        kx::setDialogResponder([path](const kx::DialogCall&) { return path; });
    }

    // One act of the operator during a repeat run: `act` runs once, as soon as `when` holds
    // and the acts before it have run.
    struct RunStep {
        std::function<bool()> when;
        std::function<void()> act;
    };

    // Presses Start with "Repeat" ticked and runs the steps, in order, from a timer of the
    // window while the run goes on. Returns when the run has ended; a run that lasts beyond
    // `timeoutMs` is stopped and fails the test.
    void runRepeat(const QList<RunStep>& steps, int timeoutMs = 20000) {
        FormDOV& w = form();
        w.chkRepeat->setChecked(true);
        QElapsedTimer clock;
        clock.start();
        qsizetype next = 0;
        runTimer_ = std::make_unique<QTimer>();
        runTimer_->setInterval(5);
        QObject::connect(runTimer_.get(), &QTimer::timeout, [&] {
            if (!w.cmdStop->isEnabled()) return;
            if (next < steps.size() && steps[next].when()) {
                steps[next++].act();
            } else if (clock.elapsed() > timeoutMs) {
                ADD_FAILURE() << "the run did not reach its end in time";
                w.cmdStop_Click();
            }
        });
        runTimer_->start();
        w.cmdStart->click();
        runTimer_->stop();
    }
    void runRepeat(const std::function<bool()>& when, const std::function<void()>& act) {
        runRepeat({RunStep{when, act}});
    }

  private:
    std::unique_ptr<QTimer> runTimer_;
};

} // namespace consoletest
