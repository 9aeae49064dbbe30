// The sequence send: the mode and range from the header lines, the header values that the
// operator may have edited ("Set"), then every point of the loop with its five commands.
//
// The order of the commands is fixed. After every command the page pauses 200 ms without
// handling window messages, on top of the waits inside SendCmd (which do handle them).
// Numbers go to the load as plain decimal text with a point, never in exponent form.
#include "mainwindow/formdov.h"

#include <QListWidget>
#include <QVariant>
#include <QVector>

#include <cmath>
#include <optional>

#include "mainwindow/database.h"
#include "platform/errors.h"
#include "platform/events.h"
#include "platform/forms.h"
#include "platform/msgbox.h"

namespace {

constexpr int kPauseMs = 200;

// A stored value as a number; nothing for an empty cell or a text that is no number (an
// infinite or undefined value, which has no decimal text, included).
std::optional<double> Number(const QVariant& value) {
    if (value.isNull()) return std::nullopt;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (!kx::IsNumeric(text)) return std::nullopt;
        return kx::CDbl(text);
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

// The Update value of the first header row whose Item contains `key`; nothing when there is
// no such row or its value is not a number.
std::optional<double> HeadUpdate(const QString& key) {
    dao::Recordset rs = modDOVScreen::MainDatabase->OpenRecordset(
        QStringLiteral("SELECT \"Update\" FROM DOVSeqHead WHERE instr(Item, ?) > 0 "
                       "ORDER BY rowid LIMIT 1"),
        {key});
    std::optional<double> value;
    if (!rs.Eof()) value = Number(rs.Fields(0));
    rs.Close();
    return value;
}

// The point rows with Index from `first` to `last`, in ascending Index, read before anything
// is sent (the sends handle window messages, and a reset of the page may empty the table).
QVector<QVariantList> PointRows(double first, double last) {
    dao::Recordset rs = modDOVScreen::MainDatabase->OpenRecordset(
        QStringLiteral("SELECT \"Index\", DurTime, \"Current\", SlewrateUp, SlewrateDown "
                       "FROM DOVSeqData WHERE \"Index\" BETWEEN ? AND ? ORDER BY \"Index\""),
        {first, last});
    QVector<QVariantList> rows;
    for (; !rs.Eof(); rs.MoveNext()) {
        QVariantList row;
        for (int i = 0; i < 5; ++i)
            row << rs.Fields(i);
        rows << row;
    }
    rs.Close();
    return rows;
}

} // namespace

void FormDOV::seqSend_Click() {
    if (!CDOV.isConnected()) {
        kx::MsgBox(QStringLiteral("Please Setup Device first, and then try again!"),
                   kx::vbCritical);
        return;
    }
    if (lstSequence->count() != 6) {
        kx::MsgBox(QStringLiteral("Please load a Sequence file first!"), kx::vbInformation);
        return;
    }

    auto send = [this](const QString& text) {
        QString command = text;
        CDOV.SendCmd(command);
        kx::Sleep(kPauseMs);
    };

    // Mode and ranges from list lines 4 ("Mode ...") and 5 ("Range ...").
    const bool cc = lstSequence->item(4)->text().contains(QLatin1String("CC"));
    const bool high = lstSequence->item(5)->text().contains(QLatin1String("High"));
    send(QStringLiteral(":MODE ") + (cc ? "CC" : "CR") + (high ? "H" : "L"));
    send(high ? QStringLiteral(":SEQ:VOLT:RANG H") : QStringLiteral(":SEQ:VOLT:RANG L"));

    try {
        // The header values; the loop's start and end sent are the range of points. A missing
        // row, or one whose value is not a number, sends nothing and leaves its bound 0.
        struct HeadItem {
            const char* key;
            const char* prefix;
            double* bound;
        };
        double first = 0;
        double last = 0;
        const HeadItem items[] = {
            {"On_End_Of_Seq Value", ":SEQ:END:LOAD ", nullptr},
            {"Repeat Count", ":SEQ:REP ", nullptr},
            {"The start point of loop", ":SEQ:LOOP:STAR ", &first},
            {"The end point of loop", ":SEQ:END ", &last},
        };
        for (const HeadItem& item : items) {
            const std::optional<double> value = HeadUpdate(QString::fromLatin1(item.key));
            if (!value) continue;
            send(QString::fromLatin1(item.prefix) + kx::DecimalText(*value));
            if (item.bound) *item.bound = *value;
        }

        // The points of the loop. An empty cell sends nothing for its value: the load keeps
        // what it has.
        static const char* const kPointCommands[] = {":SEQ:EDIT:POIN ", ":SEQuence:POINt:TIME ",
                                                     ":SEQ:POIN:CURR ", ":SEQ:POIN:RISE ",
                                                     ":SEQ:POIN:FALL "};
        for (const QVariantList& row : PointRows(first, last)) {
            for (int i = 0; i < 5; ++i) {
                const std::optional<double> value = Number(row.at(i));
                if (value) send(QString::fromLatin1(kPointCommands[i]) + kx::DecimalText(*value));
            }
        }
    } catch (const kx::RuntimeError& e) {
        kx::MsgBox(QStringLiteral("%1:%2").arg(e.number).arg(e.description), kx::vbCritical);
    }
}
