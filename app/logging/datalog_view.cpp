// The graph's view controls on the data-log page: the plot boxes, the mouse modes, the
// cursor read-out (which also moves the log's grid to the sample under the cursor) and the
// ranges of the three axes.
#include "mainwindow/formdov.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

#include "logging/datalog_values.h"
#include "logging/graph/cwgraph.h"
#include "mainwindow/datacontrol.h"
#include "platform/forms.h"

namespace {

constexpr int kCursorMode = 2;       // "Cursor Coodinates"
constexpr double kLastDay = 2958465; // 31 December 9999 as a date value

// Sets axis 2 or 3 from its range combo: "Default" 0..50, an item 0..its leading number.
void ApplyYRange(kxapp::CWGraph& graph, int axis, const QComboBox& combo) {
    const int item = combo.currentIndex();
    if (item < 0) return;
    graph.Axes(axis).SetMinMax(0, item == 0 ? 50.0 : kx::Val(combo.itemText(item)));
}

} // namespace

void FormDOV::cbPlot_Click(int Index) {
    kxapp::Guarded([&] {
        kxapp::CWPlot& plot = graphLog->Plots(Index + 1);
        if (!cbPlot[Index]->isChecked()) {
            plot.setVisible(false);
            return;
        }
        plot.setVisible(true);
        if (!optGraphMode[kCursorMode]->isChecked()) return;
        // Exactly one curve in cursor mode.
        for (int j = 0; j < qMin(2 * LogChannelCount, int(cbPlot.size())); ++j)
            if (j != Index) cbPlot[j]->setChecked(false);
        kxapp::CWCursor& cursor = graphLog->Cursors(1);
        cursor.setPlot(Index + 1);
        cursor.setColor(plot.LineColor());
        cursor.setVisible(true);
        const kxapp::CWAxis& axis = graphLog->Axes(Index % 2 == 0 ? 2 : 3);
        cursor.SetPosition(cursor.XPosition(), (axis.Minimum() + axis.Maximum()) / 2);
    });
}

void FormDOV::optGraphMode_Click(int Index) {
    kxapp::Guarded([&] {
        for (int i = 1; i <= qMin(2 * LogChannelCount, kxapp::CWGraph::kCursorCount); ++i)
            graphLog->Cursors(i).setVisible(false);
        switch (Index) {
        case 0:
            FrameCursor->hide();
            graphLog->setTrackMode(kxapp::CWGraph::TrackZoomRectXY);
            break;
        case 1:
            FrameCursor->hide();
            graphLog->setTrackMode(kxapp::CWGraph::TrackPanPlotAreaXY);
            break;
        case kCursorMode:
            FrameCursor->show();
            FrameCursor->raise();
            graphLog->setTrackMode(kxapp::CWGraph::TrackDragCursor);
            // The graph stays empty until the operator ticks the one curve to read.
            for (int j = 0; j < qMin(2 * LogChannelCount, int(cbPlot.size())); ++j)
                cbPlot[j]->setChecked(false);
            break;
        default:
            break;
        }
    });
}

void FormDOV::graphLog_CursorChange(int CursorIndex, double XPos, double YPos, bool Tracking) {
    Q_UNUSED(CursorIndex);
    Q_UNUSED(Tracking);
    if (!optGraphMode[kCursorMode]->isChecked()) return;
    kxapp::Guarded([&] {
        // The time of day of the cursor's X (elapsed days), to the nearest second. Beyond
        // the calendar (a graph panned far away) there is no time to show.
        if (!std::isfinite(XPos) || std::fabs(XPos) > kLastDay) return;
        const QDateTime moment = kx::fromOleDate(XPos);
        XPosition->setText(kx::Format(moment, QStringLiteral("HH:MM:SS")));
        YPosition->setText(kx::CStr(YPos));
        // Left of the first sample there is no sample to show.
        if (XPos < 0) return;
        const int seconds = moment.time().msecsSinceStartOfDay() / 1000;
        if (seconds < LogSampleCount && DataLog->hasRecordset())
            DataLog->Recordset().FindFirst(QStringLiteral("SeqNo"), seconds);
    });
}

void FormDOV::cmbXLength_Click() {
    const kxapp::TimeSpan* span = kxapp::FindTimeSpan(cmbXLength->currentText());
    if (!span) return;
    kxapp::Guarded([&] {
        kxapp::CWAxis& axis = graphLog->Axes(1);
        axis.setCaption(QString::fromLatin1(span->caption));
        axis.setLabelFormat(QString::fromLatin1(span->format));
        axis.setMajorDivisions(span->divisions);
        axis.SetMinMax(kxapp::TimeValue(0, 0, 0), span->end);
    });
}

void FormDOV::cmbYVoltage_Click() {
    kxapp::Guarded([&] { ApplyYRange(*graphLog, 2, *cmbYVoltage); });
}

void FormDOV::cmbYCurrent_Click() {
    kxapp::Guarded([&] { ApplyYRange(*graphLog, 3, *cmbYCurrent); });
}
