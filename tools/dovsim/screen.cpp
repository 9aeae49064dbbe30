/*
 * Draws a front-panel picture and converts it to and from the load's raw display dump.
 * makeRawScreen paints a Canvas with the picture in display order: a base layer of colour-table
 * indexes plus two overlay planes of 2-bit values. encode then rewrites the Canvas into the dump
 * layout that screen.h describes. renderRawScreen reads any dump back into a QImage through
 * screenColour and overlayIndex, and makeScreenBmp chains both steps into a BMP file. encode and
 * renderRawScreen must apply exactly inverse mirroring, or the rendered picture no longer matches
 * what was drawn.
 */
#include "tools/dovsim/screen.h"

#include <QBuffer>
#include <QHash>
#include <array>
#include <vector>

namespace dovsim {

namespace {

// The load's colour table: blue, green, red of indexes 0 to 56.
constexpr unsigned char kColours[57][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00}, {0x00, 0xFF, 0xFF}, {0x50, 0x00, 0xFF},
    {0xFF, 0xFF, 0x00}, {0x66, 0xFF, 0x66}, {0x66, 0xFF, 0x66}, {0xFF, 0xFF, 0xFF},
    {0x88, 0x88, 0x88}, {0x88, 0x22, 0x22}, {0x55, 0x00, 0x00}, {0xBB, 0xBB, 0xBB},
    {0x33, 0x66, 0x99}, {0x88, 0x88, 0x88}, {0x22, 0x22, 0xFF}, {0xFF, 0xFF, 0xFF},
    {0x59, 0x59, 0x59}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0x00, 0x84, 0xFF},
    {0xC0, 0xC0, 0xC0}, {0x00, 0x00, 0xFF}, {0x00, 0x8F, 0x00}, {0x00, 0x9F, 0x00},
    {0x07, 0xA7, 0x07}, {0x17, 0xAF, 0x17}, {0x27, 0xB7, 0x27}, {0x37, 0xBF, 0x37},
    {0x47, 0xC7, 0x47}, {0x57, 0xCF, 0x57}, {0x67, 0xD7, 0x67}, {0x77, 0xDF, 0x77},
    {0x00, 0x80, 0x00}, {0x00, 0x80, 0x20}, {0x00, 0x80, 0x40}, {0x00, 0x80, 0x60},
    {0x00, 0x80, 0x80}, {0x00, 0x80, 0xA0}, {0x00, 0x80, 0xC0}, {0x00, 0x80, 0xE0},
    {0x00, 0xA0, 0x00}, {0x00, 0xA0, 0x20}, {0x00, 0xA0, 0x40}, {0x00, 0xA0, 0x60},
    {0x00, 0xA0, 0x80}, {0x00, 0xA0, 0xA0}, {0x00, 0xA0, 0xC0}, {0x00, 0xA0, 0xE0},
    {0x00, 0xC0, 0x00}, {0x00, 0xC0, 0x20}, {0x00, 0xC0, 0x40}, {0x00, 0xC0, 0x60},
    {0x00, 0xC0, 0x80}, {0x00, 0xC0, 0xA0}, {0x00, 0xC0, 0xC0}, {0x00, 0xC0, 0xE0},
    {0x00, 0xE0, 0x00},
};

// Colour indexes of the picture. Background and grid are 0x0A and 0x0D on purpose: the dump
// then holds line-feed and carriage-return bytes throughout, as the real one does.
constexpr int kBackground = 10; // dark blue
constexpr int kTitleBar = 12;
constexpr int kGrid = 13;       // grey
constexpr int kUnusedRows = 13; // base rows 240..255, never shown

// 5 x 7 glyphs, one byte per row, bit 4 the leftmost column.
const QHash<QChar, std::array<unsigned char, 7>>& font() {
    // A function-local static, so the table is built once on first use rather than at program
    // start.
    static const QHash<QChar, std::array<unsigned char, 7>> f = {
        {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
        {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
        {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
        {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
        {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
        {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
        {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
        {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
        {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
        {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
        {'A', {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11}},
        {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
        {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
        {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
        {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
        {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
        {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
        {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
        {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
        {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
        {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
        {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
        {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
        {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
        {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
        {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
        {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
        {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
        {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
        {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
        {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
        {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
        {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}},
        {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
        {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
        {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
        {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}},
    };
    return f;
}

// The picture as the display shows it, before it is stored in the dump's order.
struct Canvas {
    // Every base pixel starts at index 0 and every overlay value at 0, which is transparent, until
    // something is drawn.
    std::vector<unsigned char> base = std::vector<unsigned char>(kScreenWidth * kScreenHeight);
    std::vector<unsigned char> plane[2] = {std::vector<unsigned char>(kScreenWidth * kScreenHeight),
                                           std::vector<unsigned char>(kScreenWidth* kScreenHeight)};

    // Clips the rectangle to the screen, so a negative origin or an oversized width or height is
    // safe; for example, fill(310, 0, 20, 1, i) paints only x = 310..319.
    void fill(int x0, int y0, int w, int h, int index) {
        for (int y = qMax(0, y0); y < qMin(kScreenHeight, y0 + h); ++y)
            for (int x = qMax(0, x0); x < qMin(kScreenWidth, x0 + w); ++x)
                base[y * kScreenWidth + x] = (unsigned char)index;
    }
    // p selects the overlay plane. Only the low two bits of value survive encode. Points outside
    // the screen are ignored, so text and box can run past the edges.
    void dot(int p, int x, int y, int value) {
        if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight)
            plane[p][y * kScreenWidth + x] = (unsigned char)value;
    }
    // Each set glyph bit becomes a 2 x 2 block, with k % 2 giving the x offset and k / 2 the y
    // offset, so a glyph covers 10 x 14 pixels. The input is upper-cased before lookup, and a
    // character with no glyph leaves its cell blank but still advances the pen.
    void text(int p, int x, int y, const QString& s, int value) { // glyphs drawn twice as large
        for (const QChar ch : s.toUpper()) {
            const auto it = font().constFind(ch);
            if (it != font().constEnd()) {
                for (int row = 0; row < 7; ++row)
                    for (int col = 0; col < 5; ++col)
                        if ((*it)[row] & (0x10 >> col))
                            for (int k = 0; k < 4; ++k)
                                dot(p, x + 2 * col + k % 2, y + 2 * row + k / 2, value);
            }
            // 12-pixel advance: 10 pixels of glyph plus a 2-pixel gap. A 26-character title
            // started at x = 6 ends at x = 318.
            x += 12;
        }
    }
    // Draws a one-pixel outline on an overlay plane: the top and bottom rows, then the left and
    // right columns, with corners drawn twice.
    void box(int p, int x0, int y0, int w, int h, int value) {
        for (int x = x0; x < x0 + w; ++x) {
            dot(p, x, y0, value);
            dot(p, x, y0 + h - 1, value);
        }
        for (int y = y0; y < y0 + h; ++y) {
            dot(p, x0, y, value);
            dot(p, x0 + w - 1, y, value);
        }
    }
};

QByteArray encode(const Canvas& c) {
    // Prefilling with kUnusedRows leaves base rows 240..255 of each column at that index, since
    // the loops below write only rows 0..239. The two overlay planes together fill bytes
    // 81,920..122,879, so every overlay byte is overwritten.
    QByteArray dump(kRawScreenSize, char(kUnusedRows));
    for (int x = 0; x < kScreenWidth; ++x)
        for (int y = 0; y < kScreenHeight; ++y)
            dump[256 * x + y] = char(c.base[y * kScreenWidth + (kScreenWidth - 1 - x)]);
    for (int p = 0; p < 2; ++p) {
        // Canvas plane p is stored at 81,920 + 20,480p, so renderRawScreen reads Canvas plane 0 as
        // plane 1 and Canvas plane 1 as plane 2.
        const int start = 81920 + 20480 * p;
        for (int g = 0; g < 64; ++g)
            for (int x = 0; x < kScreenWidth; ++x) {
                int byte = 0;
                for (int k = 0; k < 4; ++k) {
                    const int r = 4 * g + k;
                    // Groups 60..63 cover rows 240..255, which do not exist on the picture, so
                    // their bits stay 0 (transparent).
                    if (r >= kScreenHeight) continue;
                    const int dx = kScreenWidth - 1 - x, dy = kScreenHeight - 1 - r;
                    // Row r = 4g + k takes bits 2k and 2k + 1 from picture pixel (319 - x, 239 -
                    // r). For example, g = 0, k = 0, x = 0 puts the bottom-right pixel into the
                    // low two bits of byte 81,920.
                    byte |= (c.plane[p][dy * kScreenWidth + dx] & 3) << (2 * k);
                }
                dump[start + 320 * g + x] = char(byte);
            }
    }
    return dump;
}

} // namespace

QRgb screenColour(int index) {
    // -1, which overlayIndex returns for a transparent value, falls here too and yields black.
    if (index < 0 || index >= 57) return qRgb(0, 0, 0);
    // The table stores blue, green, red, so the entries are reversed into qRgb's red, green, blue
    // order.
    return qRgb(kColours[index][2], kColours[index][1], kColours[index][0]);
}

int overlayIndex(int plane, int value) {
    static constexpr int kPlane1[4] = {-1, 15, 11, 19};
    static constexpr int kPlane2[4] = {-1, 8, 7, 6};
    // Any plane other than 1 uses the plane-2 table, and only the low two bits of value count. For
    // example, plane 1 with value 2 gives index 11, and value 6 also gives 11.
    return (plane == 1 ? kPlane1 : kPlane2)[value & 3];
}

QByteArray makeRawScreen(const QStringList& lines, int highlight) {
    Canvas c;
    c.fill(0, 0, kScreenWidth, kScreenHeight, kBackground);
    // The title bar covers rows 0..23, which is the same band as row i = 0 of the 24-pixel grid
    // below.
    c.fill(0, 0, kScreenWidth, 24, kTitleBar);
    // frame and row separators in the grid colour
    c.fill(0, 0, kScreenWidth, 1, kGrid);
    c.fill(0, kScreenHeight - 1, kScreenWidth, 1, kGrid);
    c.fill(0, 0, 1, kScreenHeight, kGrid);
    c.fill(kScreenWidth - 1, 0, 1, kScreenHeight, kGrid);
    for (int y = 24; y < kScreenHeight; y += 24)
        c.fill(0, y, kScreenWidth, 1, kGrid);
    if (!lines.isEmpty()) c.text(0, 6, 5, lines.first(), 1); // white title
    // Rows use lines[1]..lines[9] at tops 24..216, so the last row ends exactly at row 239. Any
    // lines after the tenth are not drawn.
    for (int i = 1; i < lines.size() && i < 10; ++i) {
        const int top = 24 * i;
        // Tab colours run from index 23 for i = 1 to index 31 for i = 9.
        c.fill(2, top + 3, 4, 18, 22 + i);   // a green tab per row
        c.text(0, 12, top + 5, lines[i], 3); // orange readings
        // highlight counts from the first line after the title, so highlight 0 boxes lines[1]. The
        // box sits in Canvas plane 1, which the renderer draws under plane 0.
        if (i - 1 == highlight) c.box(1, 1, top + 1, kScreenWidth - 2, 23, 2); // white highlight
    }
    return encode(c);
}

QImage renderRawScreen(const QByteArray& dump) {
    // Bytes past the end of a short dump read as 0: base index 0 and transparent overlays.
    auto at = [&](int i) { return i < dump.size() ? quint8(dump[i]) : quint8(0); };
    QImage img(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    for (int x = 0; x < kScreenWidth; ++x)
        for (int y = 0; y < kScreenHeight; ++y)
            img.setPixel(kScreenWidth - 1 - x, y, screenColour(at(256 * x + y)));
    // Plane 2 is painted first so that plane 1 overwrites it where both are set.
    for (int plane : {2, 1}) {
        const int start = plane == 1 ? 81920 : 102400;
        for (int x = 0; x < kScreenWidth; ++x)
            for (int y = 0; y < kScreenHeight; ++y) {
                const int r = kScreenHeight - 1 - y;
                // This undoes encode. For y = 0, r = 239 selects group 59 and shift 6, the top two
                // bits.
                const int v = (at(start + 320 * (r / 4) + x) >> (2 * (r % 4))) & 3;
                if (v) img.setPixel(kScreenWidth - 1 - x, y, screenColour(overlayIndex(plane, v)));
            }
    }
    return img;
}

QByteArray makeScreenBmp(const QStringList& lines, int highlight) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // The dump is rendered again rather than drawing the Canvas directly, so the BMP always shows
    // exactly what the raw dump decodes to.
    renderRawScreen(makeRawScreen(lines, highlight)).save(&buffer, "BMP");
    return out;
}

} // namespace dovsim
