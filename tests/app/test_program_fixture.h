#pragma once
// Fixture of the Program page's tests: the program started on its own program folder and
// the Program page shown, steps committed through the step editor as the page's own code does,
// the cells' records and the chain combos read back, image files written into the program
// folder, and the open dialog answered by a responder.
#include <QByteArray>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QList>
#include <QStringList>
#include <QVariantList>

#include <stdexcept>

#include "app_fixture.h"
#include "logging/chooser.h"
#include "mainwindow/database.h"
#include "platform/commondialog.h"
#include "programs/program_controls.h"

namespace progtest {

class ProgramTest : public apptest::AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        kx::clearDialogCalls();
    }
    void TearDown() override {
        kx::setDialogResponder({});
        AppFixture::TearDown();
    }

    // Starts the program and shows the Program page.
    FormDOV& startOnPage() {
        FormDOV* w = start();
        EXPECT_TRUE(w);
        if (!w) throw std::runtime_error("the program did not start");
        w->PageProgram_Click();
        clearBoxes();
        return *w;
    }

    // Fills cell k from a record the way the stored programs and the import do: the editor's
    // Tag, ShowMemSetting, OK.
    void commitRecord(int k, const QString& record) {
        kxapp::setTag(form().frameMemorySetting, QString::number(k));
        form().ShowMemSetting(record);
        form().cmdMemSetOK_Click();
    }

    QString cellRecord(int k) { return kxapp::tagOf(form().txtMemSetting[k]); }
    QStringList cellRecords() {
        QStringList records;
        for (QLineEdit* cell : form().txtMemSetting)
            records << kxapp::tagOf(cell);
        return records;
    }
    QList<int> chainIndexes() {
        QList<int> indexes;
        for (QComboBox* combo : form().cmbProgChain)
            indexes << kxapp::ListIndex(combo);
        return indexes;
    }
    // Sets the 13 chain combos by list index.
    void setChain(const QList<int>& indexes) {
        for (int j = 0; j < indexes.size(); ++j)
            kxapp::setListIndex(form().cmbProgChain[j], indexes[j]);
    }

    // Writes a file into the program's folder and returns its path.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = programFile(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    // Every file dialog answers `path` ("" = cancelled).
    static void answerDialogs(const QString& path) {
        kx::setDialogResponder([path](const kx::DialogCall&) { return path; });
    }

    static QList<QVariantList> rows(const QString& sql, const QVariantList& params = {}) {
        QList<QVariantList> result;
        dao::Recordset rs = modDOVScreen::MainDatabase->OpenRecordset(sql, params);
        for (; !rs.Eof(); rs.MoveNext()) {
            QVariantList row;
            for (int i = 0; i < rs.FieldCount(); ++i)
                row << rs.Fields(i);
            result << row;
        }
        return result;
    }
};

} // namespace progtest
