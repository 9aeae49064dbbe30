// The current log to the outside: the CSV export of DataMeasure and the printout of the log
// graph.
//
// Choices of this program where the design left them open:
//   - The CSV file is written through a temporary file beside it that replaces it only when
//     complete: a file that cannot be created or written leaves an existing file as it was
//     and shows "Data Log CSV saved Failed! Caused by:" with the reason (critical icon).
//   - Cancelling the printer dialog prints nothing and leaves the graph as it is.
//   - A printer that cannot be started or does not finish the document shows "Print Log
//     Picture Failed! Caused by:" with the printer's reason (critical icon); the graph's
//     colours are restored in every case.
#include <QSaveFile>

#include <cstring>
#include <vector>

#include "logging/datalog_values.h"
#include "logging/graph/cwgraph.h"
#include "logging/savedlogs.h"
#include "mainwindow/database.h"
#include "mainwindow/formdov.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/printer.h"

namespace {

const QString kCsvFilter = QStringLiteral("DOV Data Log文件(*.csv)|*.csv");
constexpr char kLineEnd[] = "\r\n";

// The graph's colours that the printout changes.
struct GraphColours {
    QColor back;
    QColor plotArea;
    QColor plots[6];
    QColor grid[2];
    bool frameShown = true;

    static GraphColours of(const kxapp::CWGraph& g) {
        GraphColours c;
        c.back = g.BackColor();
        c.plotArea = g.PlotAreaColor();
        for (int j = 0; j < 6; ++j)
            c.plots[j] = g.Plots(j + 1).LineColor();
        for (int i = 0; i < 2; ++i)
            c.grid[i] = g.Axes(i + 1).GridColor();
        c.frameShown = g.ImageVisible(kxapp::CWGraph::kFrameImage);
        return c;
    }

    void applyTo(kxapp::CWGraph& g) const {
        g.setBackColor(back);
        g.setImageVisible(kxapp::CWGraph::kFrameImage, frameShown);
        for (int j = 0; j < 6; ++j)
            g.Plots(j + 1).setLineColor(plots[j]);
        g.setPlotAreaColor(plotArea);
        for (int i = 0; i < 2; ++i)
            g.Axes(i + 1).setGridColor(grid[i]);
    }

    // Black curves of channels 1 to 3 on white, grey grid lines, no frame.
    static GraphColours forPrint(const GraphColours& screen) {
        GraphColours c = screen;
        c.back = Qt::white;
        c.plotArea = Qt::white;
        for (QColor& plot : c.plots)
            plot = Qt::black;
        for (QColor& grid : c.grid)
            grid = QColor(128, 128, 128);
        c.frameShown = false;
        return c;
    }
};

// Puts the screen colours back however the printout ends.
class RestoreColours {
  public:
    RestoreColours(kxapp::CWGraph& graph, GraphColours colours)
        : graph_(graph), colours_(colours) {}
    ~RestoreColours() {
        try {
            colours_.applyTo(graph_);
        } catch (const kx::RuntimeError&) {
            // The graph's fixed items cannot fail; nothing to report from a destructor.
        }
    }
    RestoreColours(const RestoreColours&) = delete;
    RestoreColours& operator=(const RestoreColours&) = delete;

  private:
    kxapp::CWGraph& graph_;
    GraphColours colours_;
};

[[noreturn]] void FileFailed(const QSaveFile& file) {
    throw kx::RuntimeError(75, file.errorString() + QStringLiteral(" (") + file.fileName() +
                                   QStringLiteral(")"));
}

// The file's bytes, gathered in a block that goes to the file whenever the next piece does
// not fit, so that the memory an export takes does not grow with the log.
class BlockWriter {
  public:
    explicit BlockWriter(QSaveFile& file) : file_(file), block_(kBlockBytes) {}
    ~BlockWriter() = default;
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    void put(char c) {
        *room(1) = c;
        ++used_;
    }
    void put(QByteArrayView bytes) {
        std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
        used_ += bytes.size();
    }
    void putNumber(double value) { used_ += kx::CStrTo(room(32), value); }

    void flush() {
        if (used_ > 0 && file_.write(block_.data(), used_) != used_) FileFailed(file_);
        used_ = 0;
    }

  private:
    static constexpr qsizetype kBlockBytes = 256 * 1024;

    // Room for n more bytes at the end of what the block holds.
    char* room(qsizetype n) {
        if (used_ + n > qsizetype(block_.size())) {
            flush();
            if (n > qsizetype(block_.size())) block_.resize(n); // one long text
        }
        return block_.data() + used_;
    }

    QSaveFile& file_;
    std::vector<char> block_;
    qsizetype used_ = 0;
};

// A cell as the log's grid shows it (kxapp::CellText): nothing for NULL, a number as
// kx::CStr writes it, text as it is stored.
void PutCell(BlockWriter& out, const dao::RowReader& rows, int column) {
    if (rows.IsNumber(column))
        out.putNumber(rows.Number(column));
    else if (!rows.IsNull(column))
        out.put(rows.Text(column));
}

// The export's lines: the header, then one line a row, in the table's stored order.
void WriteCsv(QSaveFile& file, int channels) {
    QString columns = QStringLiteral("SeqNo, RecTime");
    for (int k = 1; k <= channels; ++k)
        columns += QStringLiteral(", SVal%1, PVal%1").arg(k);
    dao::RowReader rows = kxapp::LogDatabase().ReadRows(
        QStringLiteral("SELECT %1 FROM DataMeasure ORDER BY rowid").arg(columns));
    BlockWriter out(file);
    out.put(kxapp::CsvHeader(channels).toUtf8());
    out.put(kLineEnd);
    const int fields = rows.ColumnCount();
    while (rows.Next()) {
        for (int i = 0; i < fields; ++i) {
            if (i > 0) out.put(',');
            PutCell(out, rows, i);
        }
        out.put(kLineEnd);
    }
    out.flush();
}

} // namespace

void FormDOV::cmdExport_Click() {
    if (LogSampleCount < 1) {
        kx::MsgBox(QStringLiteral("Please Record or Load existing data first!"), kx::vbOKOnly,
                   kx::vbInformation);
        return;
    }
    CommonDialog1.InitDir = kx::programFolder() + QStringLiteral("\\");
    CommonDialog1.Filter = kCsvFilter;
    CommonDialog1.FilterIndex = 1;
    CommonDialog1.FileName.clear();
    CommonDialog1.ShowSave();
    const QString fileName = CommonDialog1.FileName;
    if (fileName.isEmpty()) {
        kx::MsgBox(QStringLiteral("Data Log CSV saved Failed as User Cancel Opeation!"));
        return;
    }

    try {
        // The columns that exist: a load has at most eight channels.
        const int channels = qBound(0, int(LogChannelCount), kxapp::kLogMaxChannels);
        // Written beside the file and put in its place only when complete: a failure leaves
        // an existing file as it was.
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly)) FileFailed(file);
        WriteCsv(file, channels);
        if (!file.commit()) FileFailed(file);
    } catch (const kx::RuntimeError& e) {
        kx::MsgBox(QStringLiteral("Data Log CSV saved Failed! Caused by:") + e.description,
                   kx::vbOKOnly, kx::vbCritical);
        return;
    }
    kx::MsgBox(QStringLiteral("Data Log CSV saved OK (FileName:") + fileName + QStringLiteral(")!"),
               kx::vbOKOnly, kx::vbInformation);
}

void FormDOV::logPrint_Click() {
    if (!CommonDialog1.ShowPrinter()) return;

    kxapp::CWGraph& g = *graphLog;
    const GraphColours screen = GraphColours::of(g);
    bool failed = false;
    QString failure;
    {
        RestoreColours restore(g, screen);
        GraphColours::forPrint(screen).applyTo(g);

        kx::Printer& p = kx::printer();
        p.setOrientation(kx::vbPRORLandscape);
        const double w = p.Width();
        const double h = p.Height();
        const QImage picture = g.ControlImage();
        if (!p.PaintPicture(picture, w / 10, h / 10, w * 0.4, h * 0.4) || !p.EndDoc()) {
            failed = true;
            failure = p.lastError();
        }
    }
    if (failed)
        kx::MsgBox(QStringLiteral("Print Log Picture Failed! Caused by:") + failure, kx::vbOKOnly,
                   kx::vbCritical);
}
