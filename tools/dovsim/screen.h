#pragma once
// The load's screen: the raw 122,880-byte dump of its display memory (":DISP:OUTP?") and the
// bitmap file of the same picture (":DISP:COL?").
//
// Dump layout: bytes 0..81,919 hold the base layer, 320 columns x 256 rows of colour-table
// indexes stored column by column (byte 256*x + y); then two overlay planes of 64 row groups x
// 320 columns (byte 81,920 + 320*g + x, and the same from 102,400), each byte holding four
// 2-bit values for rows 4g (bits 1-0) to 4g+3 (bits 7-6). The display shows the base layer
// mirrored left to right and the overlays mirrored left to right and upside down, plane 1 on
// top of plane 2.
#include <QByteArray>
#include <QImage>
#include <QStringList>

namespace dovsim {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;
constexpr int kRawScreenSize = 122880;

// Colour of a colour-table index (57 defined entries; the rest are black).
QRgb screenColour(int index);
// Colour of a 2-bit overlay value in plane 1 or 2 (0 is transparent: returns -1).
int overlayIndex(int plane, int value);

// A picture of the load's front panel: a title bar with the first line, one row per further
// line, a frame, and a highlight around row `highlight` (0-based among the further lines; -1
// none).
QByteArray makeRawScreen(const QStringList& lines, int highlight = -1);

// The picture that a dump shows, 320 x 240 (a dump shorter than 122,880 bytes reads as zeros).
QImage renderRawScreen(const QByteArray& dump);

// The same picture as a Windows bitmap file (BMP).
QByteArray makeScreenBmp(const QStringList& lines, int highlight = -1);

} // namespace dovsim
