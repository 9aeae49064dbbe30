// Build step: draws the button pictures of the ICON folder.
//   mkicons <output folder>
// A picture whose name ends in STOP shows that its button cannot act now: it is drawn in
// greys; the others are drawn in colour. The file names keep their exact letter case.
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <functional>

namespace {

// Every picture is 40 by 36 pixels; the fixed coordinates of the drawing functions assume this
// size.
constexpr int W = 40;
constexpr int H = 36;

using Draw = std::function<void(QPainter&, const QColor& main, const QColor& accent)>;

// A right-pointing triangle with corners (12,6), (31,18) and (12,30), outlined in a darker shade
// of the main colour; the accent is not used.
void runTriangle(QPainter& p, const QColor& main, const QColor&) {
    QPainterPath path;
    path.moveTo(12, 6);
    path.lineTo(31, 18);
    path.lineTo(12, 30);
    path.closeSubpath();
    p.fillPath(path, main);
    p.setPen(QPen(main.darker(150), 1.5));
    p.drawPath(path);
}

void stopSquare(QPainter& p, const QColor& main, const QColor&) {
    p.setPen(QPen(main.darker(150), 1.5));
    p.setBrush(main);
    p.drawRoundedRect(QRectF(11, 7, 18, 22), 2, 2);
}

// A rounded body in the main colour, with a screen rectangle, two round buttons and a bar in the
// accent colour.
void remoteControl(QPainter& p, const QColor& main, const QColor& accent) {
    p.setPen(QPen(main.darker(160), 1.5));
    p.setBrush(main);
    p.drawRoundedRect(QRectF(5, 6, 30, 24), 3, 3);
    p.setBrush(accent);
    p.drawRect(QRectF(9, 10, 14, 8));
    p.drawEllipse(QPointF(29, 14), 3, 3);
    p.drawEllipse(QPointF(29, 24), 3, 3);
    p.drawRect(QRectF(9, 22, 14, 3));
}

// A box (the load) with an arrow leaving it (out) or entering it (into).
void sequenceArrow(QPainter& p, const QColor& main, const QColor& accent, bool into) {
    p.setPen(QPen(main.darker(160), 1.5));
    p.setBrush(main);
    p.drawRect(QRectF(4, 8, 16, 20));
    p.setPen(QPen(accent, 3));
    // The arrow runs along y = 18. Out goes from x 14 to 36 with dir = 1, so the head's tip is at
    // 38 and its base at 30. Into goes from 36 to 14, so the tip is at 12, inside the box (x 4 to
    // 20), and the base is at 20.
    const qreal y = 18;
    const qreal from = into ? 36 : 14;
    const qreal to = into ? 14 : 36;
    p.drawLine(QPointF(from, y), QPointF(to, y));
    const qreal dir = into ? -1 : 1;
    QPainterPath head;
    head.moveTo(to + dir * 2, y);
    head.lineTo(to - dir * 6, y - 6);
    head.lineTo(to - dir * 6, y + 6);
    head.closeSubpath();
    p.fillPath(head, accent);
}

// The draw function always gets the colours that render picks, never main and accent directly.
struct Picture {
    const char* name;
    bool stopped;
    Draw draw;
    QColor main;
    QColor accent;
};

bool render(const QString& folder, const Picture& pic) {
    // RGB32 has no alpha channel and JPG keeps none, so the background is filled with light grey
    // before drawing.
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A stopped picture replaces both colours with two greys, whatever its own colours are.
    const QColor main = pic.stopped ? QColor(0xA8, 0xA8, 0xA8) : pic.main;
    const QColor accent = pic.stopped ? QColor(0x78, 0x78, 0x78) : pic.accent;
    pic.draw(p, main, accent);
    p.end();
    // The name is used exactly as given; the format is always JPG at quality 95, whatever letter
    // case the extension has.
    return img.save(folder + '/' + pic.name, "JPG", 95);
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the tool run without a display, unless the environment already
    // names a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: mkicons <output folder>\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // mkpath also creates missing parent folders, and succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        err << "mkicons: cannot create " << folder << '\n';
        return 1;
    }
    const QColor green(0x2E, 0xA0, 0x43), red(0xD0, 0x30, 0x30), blue(0x2F, 0x6F, 0xC0);
    const QColor amber(0xF0, 0xA0, 0x20), dark(0x30, 0x30, 0x30);
    // These lambdas fit the four-argument sequenceArrow to the three-argument Draw signature by
    // fixing the direction.
    auto out = [](QPainter& p, const QColor& m, const QColor& a) { sequenceArrow(p, m, a, false); };
    auto into = [](QPainter& p, const QColor& m, const QColor& a) { sequenceArrow(p, m, a, true); };
    // The stopped flag follows the name: B4STOP.JPG ends in STOP and is drawn grey, while
    // B4STOP-A.JPG is drawn in colour. Run and stop give the same colour as both main and accent.
    const Picture pictures[] = {
        {"A3RMTCTRL.jpg", false, remoteControl, blue, amber},
        {"A3RMTCTRLSTOP.JPG", true, remoteControl, blue, amber},
        {"SEQOUT.JPG", false, out, dark, green},
        {"SEQOUTSTOP.JPG", true, out, dark, green},
        {"SEQINTO.JPG", false, into, dark, blue},
        {"SEQINTOSTOP.JPG", true, into, dark, blue},
        {"B1RUNSTART.JPG", false, runTriangle, green, green},
        {"B1RUNSTOP.jpg", true, runTriangle, green, green},
        {"B4STOP-A.JPG", false, stopSquare, red, red},
        {"B4STOP.JPG", true, stopSquare, red, red},
    };
    // The first picture that fails to save ends the run with status 1, and the pictures after it
    // are not written.
    for (const Picture& pic : pictures) {
        if (!render(folder, pic)) {
            err << "mkicons: cannot write " << folder << '/' << pic.name << '\n';
            return 1;
        }
    }
    return 0;
}
