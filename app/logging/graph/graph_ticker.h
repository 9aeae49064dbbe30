#pragma once
// Tick placement and tick labels of one graph axis.
//
// Label formats: an empty format shows plain numbers; a format with the letters h, n or s
// (either case) is an elapsed-time format for values in days (one second = 1/86400 day):
// h hours, n minutes, s seconds, each doubled for at least two digits ("h:n:ss",
// "h:nn", "hh:nn"); every other character stands for itself. Values are rounded to the
// nearest second first and smaller units than the format shows are dropped, like a clock.
// Labels show elapsed time, not a time of day: past one day the hours go on (24, 25, ...),
// and the largest unit of the format takes what the larger units would hold ("n:ss" at one
// hour shows "60:00"). Any other format is a digit mask for kx::Format ("##0.0").
//
// Major divisions: 0 places ticks automatically (at readable time steps for a time format);
// n > 0 splits the visible range into n equal divisions, ticks at both ends.
#include <QString>
#include <qcustomplot.h>

namespace kxapp {

// True when the format is an elapsed-time format (see above).
bool isTimeFormat(const QString& format);

// The label of a value in days under an elapsed-time format ("h:n:ss" at 0.5 gives
// "12:0:00"); a negative value gets a leading "-". A value that is not finite, or beyond
// 10^14 seconds, gives the plain number.
QString formatElapsedTime(double days, const QString& format);

// The label of an axis value under any label format.
QString formatAxisLabel(double value, const QString& format);

class GraphTicker : public QCPAxisTicker {
  public:
    int divisions() const { return m_divisions; }
    void setDivisions(int divisions) { m_divisions = divisions; }
    QString labelFormat() const { return m_format; }
    void setLabelFormat(const QString& format);

  protected:
    double getTickStep(const QCPRange& range) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                         int precision) override;
    QVector<double> createTickVector(double tickStep, const QCPRange& range) override;

  private:
    int m_divisions = 0;
    QString m_format;
    bool m_time = false;
};

} // namespace kxapp
