#pragma once
// Fixture of the saved-log and export tests: the program started on its own folder, with
// helpers that put samples into the current log and saved logs into the saved-log tables
// directly, as a run and a save leave them.
#include <QDate>
#include <QListWidget>
#include <QPushButton>
#include <QVariantList>

#include "logging/chooser.h"
#include "mainwindow/database.h"
#include "test_datalog_fixture.h"

namespace savedlogtest {

class SavedLogTest : public datalogtest::DataLogTest {
  protected:
    static dao::Database& db() { return *modDOVScreen::MainDatabase; }

    // Starts the program; what start-up showed is not part of these tests.
    FormDOV& startProgram() {
        FormDOV& w = DataLogTest::startProgram();
        clearBoxes();
        return w;
    }

    // Sample r of channel k: volts(r, k) in SValk, amps(r, k) in PValk.
    static double volts(int r, int k) { return 10.0 * k + 0.25 * r; }
    static double amps(int r, int k) { return 0.5 * k + 0.001 * r; }

    // Adds `rows` samples of `channels` channels to the table (DataMeasure or DataMeasureD,
    // the latter under `logId`), with SeqNo from `firstSeq` and a comment on each row.
    static void addSamples(const QString& table, int rows, int channels, int firstSeq = 0,
                           const QString& logId = QString()) {
        QString columns = "SeqNo, RecTime, Reason3, Comment, TimeTick, DiffLastTime";
        QString marks = "?, ?, ?, ?, ?, ?";
        if (!logId.isNull()) {
            columns = "LogID, " + columns;
            marks += ", ?";
        }
        for (int k = 1; k <= channels; ++k) {
            columns += QString(", PVal%1, SVal%1").arg(k);
            marks += ", ?, ?";
        }
        const QString sql = "INSERT INTO " + table + " (" + columns + ") VALUES (" + marks + ")";
        for (int r = 0; r < rows; ++r) {
            QVariantList values;
            if (!logId.isNull()) values << logId;
            values << firstSeq + r << QString("2024/03/15 14:00:%1").arg(r, 2, 10, QChar('0'))
                   << r % 3 << QString("note %1").arg(r) << 1000.5 + r << 1.25;
            for (int k = 1; k <= channels; ++k)
                values << amps(r, k) << volts(r, k);
            db().Execute(sql, values);
        }
    }

    // The current log as the page holds it after a run: rows in DataMeasure, the channel
    // count, the grid and the graph redrawn.
    void makeCurrentLog(int rows, int channels) {
        addSamples("DataMeasure", rows, channels);
        form().LogChannelCount = qint16(channels);
        form().logRefresh_Click();
    }

    // A saved log with its samples, saved at `logDate` ("YYYY-MM-DD HH:MM:SS").
    static void addSavedLog(const QString& logId, const QString& logDate, int channels, int rows) {
        db().Execute("INSERT INTO DataMeasureM (LogID, LogDate, CHNum, RecNum) "
                     "VALUES (?, ?, ?, ?)",
                     {logId, logDate, channels, rows});
        addSamples("DataMeasureD", rows, channels, 100, logId);
    }

    static int count(const QString& table, const QString& logId = QString()) {
        dao::Recordset rs =
            logId.isNull()
                ? db().OpenRecordset("SELECT COUNT(*) FROM " + table)
                : db().OpenRecordset("SELECT COUNT(*) FROM " + table + " WHERE LogID = ?", {logId});
        return rs.Fields(0).toInt();
    }

    // All rows of a query, every column.
    static QList<QVariantList> rows(const QString& sql, const QVariantList& params = {}) {
        QList<QVariantList> out;
        dao::Recordset rs = db().OpenRecordset(sql, params);
        for (; !rs.Eof(); rs.MoveNext()) {
            QVariantList row;
            for (int i = 0; i < rs.FieldCount(); ++i)
                row << rs.Fields(i);
            out << row;
        }
        return out;
    }

    static QStringList items(const QListWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    // Which of the three lists are shown: "prog", "main", "del" joined by "+".
    QString shownLists() {
        QStringList shown;
        if (kxapp::isShown(form().lstProgFile)) shown << "prog";
        if (kxapp::isShown(form().lstLogMain)) shown << "main";
        if (kxapp::isShown(form().listLogDel)) shown << "del";
        return shown.join('+');
    }

    static QString today() { return QDate::currentDate().toString("yyyyMMdd"); }
};

} // namespace savedlogtest
