#pragma once
// Helpers of the forms runtime the program was designed with: twips geometry, the
// runtime's number reading and conversion rules (Val, IsNumeric, CInt, CLng, CStr) and
// Format for the few masks the program uses.
#include <QDateTime>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <functional>

#include "errors.h"
#include "kxplatform_export.h"

class QCheckBox;
class QListWidget;
class QObject;
class QWidget;

namespace kx {

// ---- Geometry -----------------------------------------------------------------------------
// Designs are measured in twips: 1440 twips an inch, 15 twips a pixel at 96 dpi (one Qt
// device-independent pixel). Conversions round to the nearest pixel (halves away from zero).
inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kTwipsPerPixel = 15;

KXPLATFORM_EXPORT int twipsToPixels(int twips);
KXPLATFORM_EXPORT int pixelsToTwips(int pixels);

// The rectangle in pixels of a control placed at Left/Top with Width/Height, all in twips.
KXPLATFORM_EXPORT QRect twipsRect(int left, int top, int width, int height);

// Places the widget inside its parent by Left/Top/Width/Height in twips.
KXPLATFORM_EXPORT void placeTwips(QWidget* widget, int left, int top, int width, int height);

// Moves the widget to Left/Top in twips, keeping its size.
KXPLATFORM_EXPORT void moveTwips(QWidget* widget, int left, int top);

// ---- Check boxes ---------------------------------------------------------------------------
// A check box's Value as the forms runtime counts it: 0 cleared, 1 ticked, 2 grayed.
KXPLATFORM_EXPORT int CheckValue(const QCheckBox* box);
// Sets 0, 1 or 2 (a box that leaves the grayed state has two states again); any other value
// raises RuntimeError 380.
KXPLATFORM_EXPORT void SetCheckValue(QCheckBox* box, int value);

// ---- List boxes --------------------------------------------------------------------------
// A list box's Click: runs `handler` once each time the selection changes, by a mouse click,
// by the keyboard or by code, after the newly chosen item is selected. (Qt changes the
// current row on a mouse press before it selects the item, so a handler on that change would
// find nothing selected.) The connection ends with `context`.
KXPLATFORM_EXPORT void OnListClick(QListWidget* list, QObject* context,
                                   std::function<void()> handler);

// ---- Reading numbers ----------------------------------------------------------------------
// The number at the start of a text: after leading blanks (space, tab, CR, LF) the longest
// leading part that forms a decimal number (an optional sign, digits with at most one
// decimal point, and an optional exponent "e"/"E" with optional sign and at least one
// digit), 0 when there is none. Only the point is a decimal separator.
//   "1.5e3x" -> 1500, "e5" -> 0, "-.5" -> -0.5, " 12abc" -> 12, "1e" -> 1, "1.2.3" -> 1.2
// A number beyond the range of a double raises RuntimeError 6 (Overflow); one too small
// becomes 0.
KXPLATFORM_EXPORT double Val(const QString& text);

// True when the whole text, apart from surrounding blanks (space, tab), is one decimal
// number in the form Val reads (sign, digits, one decimal point, exponent) and fits in a
// double. An empty or blank text is not numeric. No thousands separators, currency signs or
// hexadecimal prefixes are accepted.
KXPLATFORM_EXPORT bool IsNumeric(const QString& text);

// The value of a numeric text (IsNumeric true); RuntimeError 13 (Type mismatch) otherwise.
KXPLATFORM_EXPORT double CDbl(const QString& text);

// Whole-number conversions: round to the nearest whole number, a half to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). A result outside the type's range (or a NaN) raises
// RuntimeError 6 (Overflow); a text that is not numeric raises RuntimeError 13.
KXPLATFORM_EXPORT qint16 CInt(double value);
KXPLATFORM_EXPORT qint16 CInt(const QString& text);
KXPLATFORM_EXPORT qint32 CLng(double value);
KXPLATFORM_EXPORT qint32 CLng(const QString& text);

// ---- Number to text -----------------------------------------------------------------------
// The ordinary conversion of a number to text, as the classic runtime's CStr does it: the
// value is rounded to 15 significant digits and written in the shortest form, with the
// point as decimal separator and no leading blank; "0.5" (never ".5"); whole numbers
// without a point. With the decimal exponent x of the rounded value (d.ddd * 10^x), the
// plain form is used for -5 < x < 15 and the exponent form otherwise: the mantissa in
// shortest form, "E", the sign and at least two exponent digits ("1E-05", "1.5E-07",
// "1E+15", "1.23456789012346E+17", "1E+100"). The rule is C's "%.15G". Negative zero
// gives "0"; NaN and infinities give "NaN", "Inf" and "-Inf".
KXPLATFORM_EXPORT QString CStr(double value);
// The same text, written as plain ASCII at `out` (32 bytes are room enough); returns its
// length. For writers of large texts.
KXPLATFORM_EXPORT int CStrTo(char* out, double value);

// A number as plain decimal text, for commands to the load: the same 15 significant digits
// as CStr (so every value of up to 15 significant digits, as typed, comes back as typed),
// but never an exponent: a point as decimal separator, no trailing zeros after it, no point
// for a whole number, "0." before a fraction. 0.00001 gives "0.00001", 1.5E-07 gives
// "0.00000015", 1E+20 gives "100000000000000000000" (digits beyond the 15th are zeros),
// -2.5 gives "-2.5", negative zero "0". The text of a double is at most some 340
// characters. NaN and infinities have no such text: they give an empty string.
KXPLATFORM_EXPORT QString DecimalText(double value);

// ---- Format -------------------------------------------------------------------------------
// Numbers with a digit mask "[#0]*[.[0#]*]" such as "##0.0", "###0.0##", "##0.0#": the
// integer part shows at least as many digits as it has "0"s; the decimals are rounded to
// the mask's number of decimal places, a half away from zero, after the value is first
// taken to its 15 significant digits (so 0.15 -> "0.2", 5 * 0.1 -> "0.5"); trailing zeros
// of the decimals are dropped down to the last "0" of the mask. A negative number keeps its
// sign unless it rounds to zero ("0.0", never "-0.0"). No thousands grouping. Other masks
// are not supported: they give CStr(value).
//   "##0.0": 0 -> "0.0", 12.5 -> "12.5", 0.05 -> "0.1", -3.25 -> "-3.3"
//   "###0.0##": 1.23456 -> "1.235", 2 -> "2.0"
KXPLATFORM_EXPORT QString Format(double value, const QString& mask);

// Date and time masks, letters in either case: yyyy (four-digit year), yy, m/mm (month, or
// minutes right after an hour or right before seconds), d/dd, h/hh (00 to 23), n/nn
// (minutes), s/ss; any other character stands for itself (so "/" and ":" appear as such,
// as in the English locale). For example "YYYYMMDD", "YYYYMMDD-HHMMSS",
// "YYYY/MM/DD HH:MM:SS", "HH:MM:SS".
KXPLATFORM_EXPORT QString Format(const QDateTime& moment, const QString& mask);

// A date value of the classic runtime (days since 30 December 1899; the fraction is the
// time of day, taken without sign for days before that date) as a local date and time,
// rounded to the nearest second. Time values ("0:5:00" is 5 / 1440) give the time of day on
// 30 December 1899, so Format(fromOleDate(x), "HH:MM:SS") formats a time value. The calendar
// runs from 1 January 100 to 31 December 9999: a value beyond it gives its nearer end, and a
// value that is not a number gives 30 December 1899.
KXPLATFORM_EXPORT QDateTime fromOleDate(double value);

// The inverse of fromOleDate, to the second.
KXPLATFORM_EXPORT double toOleDate(const QDateTime& moment);

} // namespace kx
