// The redraw of the log graph from the current log, and the automatic scaling of the Y axes.
//
// The rows are read once, in the order they were stored, with one query for the channels'
// columns, straight into the plots' data: each plot is replaced whole, and the log's values
// are held once (16 series of a million rows take 256 MB, not twice that). The maxima are
// taken from the same rows as they are read. A one-day log (86,400 rows) redraws in a
// fraction of a second.
//
// Choices of this program where the design left them open:
//   - A log without a channel count (0: no run yet, or a log saved without a load) takes its
//     count from the channels whose columns hold values, and keeps it in LogChannelCount;
//     an empty log then has no channels and draws nothing.
//   - A cell without a value (a channel the sample's reply did not carry) is drawn as a gap.
#include "mainwindow/formdov.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

#include "logging/datalog_values.h"
#include "logging/graph/cwgraph.h"
#include "mainwindow/database.h"
#include "mainwindow/datacontrol.h"

namespace {

constexpr double kSecond = 1.0 / 86400.0;
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
constexpr double kNoMaximum = -std::numeric_limits<double>::infinity();

// A cell as a number: NULL (or anything that is no number) is no value.
double cellValue(const QVariant& cell) {
    if (cell.isNull()) return kNoValue;
    bool ok = false;
    const double v = cell.toDouble(&ok);
    return ok ? v : kNoValue;
}

double cellValue(const dao::RowReader& rows, int column) {
    if (rows.IsNumber(column)) return rows.Number(column);
    if (rows.IsNull(column)) return kNoValue;
    return cellValue(QVariant(QString::fromUtf8(rows.Text(column))));
}

// The columns of channels 1..c as the series take them: SVal1, PVal1, SVal2, PVal2, ...
QString seriesColumns(int channels, const QString& wrap) {
    QStringList columns;
    for (int k = 1; k <= channels; ++k)
        columns << wrap.arg(QStringLiteral("SVal%1").arg(k))
                << wrap.arg(QStringLiteral("PVal%1").arg(k));
    return columns.join(QStringLiteral(", "));
}

struct Maxima {
    double volts[kxapp::kLogMaxChannels];
    double amps[kxapp::kLogMaxChannels];
};

// The largest SValk and PValk of every channel over the whole table, in one statement.
Maxima ReadMaxima() {
    dao::Recordset rs = kxapp::LogDatabase().OpenRecordset(
        QStringLiteral("SELECT %1 FROM DataMeasure")
            .arg(seriesColumns(kxapp::kLogMaxChannels, QStringLiteral("MAX(%1)"))));
    Maxima m;
    for (int k = 0; k < kxapp::kLogMaxChannels; ++k) {
        m.volts[k] = rs.Eof() ? kNoValue : cellValue(rs.Fields(2 * k));
        m.amps[k] = rs.Eof() ? kNoValue : cellValue(rs.Fields(2 * k + 1));
    }
    return m;
}

// Maxima before any value is seen; Largest passes over them as over channels without values.
Maxima NoMaxima() {
    Maxima m;
    std::fill(std::begin(m.volts), std::end(m.volts), kNoMaximum);
    std::fill(std::begin(m.amps), std::end(m.amps), kNoMaximum);
    return m;
}

// The highest channel whose columns hold a value; 0 for none.
int ChannelsWithValues(const Maxima& m) {
    for (int k = kxapp::kLogMaxChannels; k >= 1; --k)
        if (!std::isnan(m.volts[k - 1]) || !std::isnan(m.amps[k - 1])) return k;
    return 0;
}

double Largest(const double* values, int channels) {
    double largest = kNoMaximum;
    for (int k = 0; k < channels; ++k)
        if (!std::isnan(values[k])) largest = std::max(largest, values[k]);
    return largest;
}

} // namespace

void FormDOV::logRefresh_Click() {
    kxapp::Guarded([&] {
        for (int j = 0; j < 8; ++j) {
            graphLog->Cursors(2 * j + 1).setVisible(false);
            graphLog->Cursors(2 * j + 2).setVisible(false);
            for (int box : {2 * j, 2 * j + 1}) {
                cbPlot[box]->setEnabled(false);
                cbPlot[box]->setChecked(false);
            }
        }
        kxapp::BindDataLog(*DataLog);
        const int n = DataLog->Recordset().RecordCount();
        LogSampleCount = n;

        // The maxima come from the rows as they are read when the log's channels are drawn;
        // otherwise (no channel count yet, or more channels than columns) from one
        // aggregate query over the columns.
        if (LogChannelCount == 0) LogChannelCount = qint16(ChannelsWithValues(ReadMaxima()));
        const int c = LogChannelCount;
        const bool drawn = c >= 1 && c <= kxapp::kLogMaxChannels;
        Maxima maxima = drawn ? NoMaxima() : ReadMaxima();

        if (drawn) {
            // The rows go straight into the plots, in the order they were stored: one query,
            // read once, and one copy of the values however long the log.
            double* out[2 * kxapp::kLogMaxChannels];
            double* largest[2 * kxapp::kLogMaxChannels];
            for (int j = 0; j < 2 * c; ++j) {
                out[j] = graphLog->Plots(j + 1).ResetPoints(n, kxapp::TimeValue(0, 0, 0), kSecond);
                largest[j] = j % 2 ? &maxima.amps[j / 2] : &maxima.volts[j / 2];
            }
            constexpr qsizetype stride = kxapp::CWPlot::kYStride;
            if (n > 0) {
                dao::RowReader rows = kxapp::LogDatabase().ReadRows(
                    QStringLiteral("SELECT %1 FROM DataMeasure ORDER BY rowid")
                        .arg(seriesColumns(c, QStringLiteral("%1"))));
                for (qsizetype r = 0; r < n && rows.Next(); ++r)
                    for (int j = 0; j < 2 * c; ++j) {
                        const double v = cellValue(rows, j);
                        out[j][r * stride] = v;
                        if (v > *largest[j]) *largest[j] = v; // never for a gap (NaN)
                    }
            }
        }

        // "Zoom", with the effects of its handler also when it is the chosen mode already.
        // Chosen before the boxes are ticked: in cursor mode each tick would untick the
        // others.
        if (optGraphMode[0]->isChecked())
            optGraphMode_Click(0);
        else
            optGraphMode[0]->setChecked(true);

        if (drawn) {
            for (int i = 0; i < c; ++i) {
                graphLog->Cursors(2 * i + 1).setVisible(false);
                graphLog->Cursors(2 * i + 2).setVisible(false);
                for (int box : {2 * i, 2 * i + 1}) {
                    cbPlot[box]->setEnabled(true);
                    cbPlot[box]->setChecked(true);
                }
            }
        }

        // The automatic ranges: channels beyond the eight columns have no values.
        const int scaled = qBound(0, c, kxapp::kLogMaxChannels);
        if (cmbYVoltage->currentIndex() == 0)
            graphLog->Axes(2).SetMinMax(0, kxapp::GetValueScale(Largest(maxima.volts, scaled)));
        if (cmbYCurrent->currentIndex() == 0)
            graphLog->Axes(3).SetMinMax(0, kxapp::GetValueScale(Largest(maxima.amps, scaled)));
    });
}
