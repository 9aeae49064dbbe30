#pragma once
// Tests of the database layer work on a copy of the program's dov.mdb in a folder of their
// own, with message boxes answered by a responder.
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <gtest/gtest.h>

#include "mainwindow/database.h"
#include "platform/msgbox.h"
#include "test_env.h"

class DatabaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QFile::copy(kxtest::freshDatabase(), file()))
            << "the build's dov.mdb is missing";
        QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner);
        kx::setMsgBoxResponder(kx::msgBoxAnswer(kx::vbOK));
        kx::clearMsgBoxRecords();
    }
    void TearDown() override {
        modDOVScreen::CloseMainDatabase();
        kx::setMsgBoxResponder({});
    }

    QString file() const { return dir_.filePath("dov.mdb"); }
    QString folder() const { return dir_.path(); }

    dao::Database& openMain() {
        modDOVScreen::OpenMainDatabase(file());
        return *modDOVScreen::MainDatabase;
    }

    // One sample row as the data log writes it: SeqNo, RecTime and channel pairs.
    static void insertSample(dao::Database& db, int seqNo, const QVariantList& currents,
                             const QVariantList& voltages) {
        QString columns = "SeqNo, RecTime";
        QString marks = "?, ?";
        QVariantList params{seqNo,
                            QString("2024/03/15 14:%1:00").arg(seqNo % 60, 2, 10, QChar('0'))};
        for (int k = 1; k <= currents.size(); ++k) {
            columns += QString(", PVal%1, SVal%1").arg(k);
            marks += ", ?, ?";
            params << currents.at(k - 1) << voltages.at(k - 1);
        }
        db.Execute("INSERT INTO DataMeasure (" + columns + ") VALUES (" + marks + ")", params);
    }

    // n samples of one channel: PVal1 = SeqNo / 10, SVal1 = SeqNo, in one transaction.
    static void insertSamples(dao::Database& db, int first, int n) {
        db.BeginTrans();
        for (int i = first; i < first + n; ++i)
            insertSample(db, i, {i / 10.0}, {double(i)});
        db.CommitTrans();
    }

    QTemporaryDir dir_{kxtest::sandboxDir() + "/db-XXXXXX"};
};

// Runs `body` and expects a DaoError with `number`; returns its description.
template <typename Body> QString expectDaoError(int number, Body body) {
    try {
        body();
    } catch (const dao::DaoError& error) {
        EXPECT_EQ(error.number, number) << error.description.toStdString();
        return error.description;
    }
    ADD_FAILURE() << "no DaoError " << number;
    return QString();
}
