// Rendering the load's raw screen dump: a base layer of colour-table indexes and two overlay
// planes of 2-bit values, drawn pixel by pixel on Picture1 and saved as a bitmap file.
#include "dovctrl.h"

#include <QColor>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <vector>

#include "device/control/form_state.h"
#include "device/control/guard.h"
#include "device/control/transfers_files.h"
#include "platform/folders.h"

namespace kxdevice {

using namespace transfers;

namespace {

constexpr int kColumns = 320;
constexpr int kRows = 256;        // rows stored per column of the base layer and the planes
constexpr int kVisibleRows = 240; // rows drawn
constexpr int kGroups = kRows / 4;
constexpr int kBaseSize = kColumns * kRows;           // 81,920
constexpr int kPlaneSize = kGroups * kColumns;        // 20,480
constexpr int kDumpSize = kBaseSize + 2 * kPlaneSize; // 122,880

// One layer as colour-table indexes, column by column: at(x, y).
struct Layer {
    std::vector<quint8> cells = std::vector<quint8>(kColumns * kRows);
    quint8& at(int x, int y) { return cells[size_t(x) * kRows + size_t(y)]; }
};

} // namespace

void DOVCtrl::DecodePixelByte(quint8 value, quint8& row3, quint8& row2, quint8& row1, quint8& row0,
                              int plane) {
    static constexpr std::array<quint8, 4> kPlane1 = {0, 15, 11, 19};
    static constexpr std::array<quint8, 4> kPlane2 = {0, 8, 7, 6};
    const auto& table = plane == 1 ? kPlane1 : kPlane2;
    row0 = table[value & 3];
    row1 = table[(value >> 2) & 3];
    row2 = table[(value >> 4) & 3];
    row3 = table[(value >> 6) & 3];
}

void DOVCtrl::PlotPixel(qint16 x, qint16 y, quint8 index) {
    const BGR& c = aColourTable[index];
    ui.Picture1->setPixel(x, y, QColor(c.rgbRed, c.rgbGreen, c.rgbBlue));
}

bool DOVCtrl::SaveScreenBitmap(const QString& fileName) {
    return quietly([&] {
        InitColourTable();
        // A dump shorter than its full size reads as zeros past its end.
        const QByteArray bytes = readFirst(kx::tempFile(QStringLiteral("DispOutD.dat")), kDumpSize);
        ui.Picture1->clear();
        const auto byteAt = [&](int i) { return quint8(bytes[i]); };

        Layer base;
        for (int x = 0; x < kColumns; ++x)
            for (int y = 0; y < kRows; ++y)
                base.at(x, y) = byteAt(kRows * x + y);
        Layer planes[2];
        for (int p = 0; p < 2; ++p) {
            const int start = kBaseSize + p * kPlaneSize;
            for (int g = 0; g < kGroups; ++g)
                for (int x = 0; x < kColumns; ++x)
                    DecodePixelByte(byteAt(start + kColumns * g + x), planes[p].at(x, 4 * g + 3),
                                    planes[p].at(x, 4 * g + 2), planes[p].at(x, 4 * g + 1),
                                    planes[p].at(x, 4 * g), p + 1);
        }

        // The base mirrored left to right; the overlays mirrored left to right and upside
        // down, plane 1 on top; an overlay's 0 is transparent.
        for (int x = 0; x < kColumns; ++x)
            for (int y = 0; y < kVisibleRows; ++y)
                PlotPixel(qint16(kColumns - 1 - x), qint16(y), base.at(x, y));
        for (Layer* plane : {&planes[1], &planes[0]})
            for (int x = 0; x < kColumns; ++x)
                for (int y = 0; y < kVisibleRows; ++y)
                    if (const quint8 index = plane->at(x, kVisibleRows - 1 - y))
                        PlotPixel(qint16(kColumns - 1 - x), qint16(y), index);

        ui.Picture1->setVisible(ownVisible(ui.cmdConnect));
        ui.Picture1->raise();
        ui.Picture1->repaint();
        ui.Image1->setPixmap(ui.Picture1->picture());
        if (!ui.Picture1->saveBitmap(fileName))
            fail(errPathFileAccess, "Path/File access error: " + fileName);
    });
}

void DOVCtrl::cmdWork_Click() {
    SaveScreenBitmap(kx::tempFile(QStringLiteral("DOV200K.bmp")));
}

void DOVCtrl::Picture1_Click() {
    ui.Picture1->setVisible(false);
}

} // namespace kxdevice
