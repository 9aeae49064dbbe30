#pragma once
// The image "Graph Frame": a raised bevel drawn around the whole graph, inside the margin
// that the graph keeps free for it. Hiding it leaves that margin in the background colour,
// so the plot area does not move.
#include <QColor>
#include <qcustomplot.h>

namespace kxapp {

class GraphFrame : public QCPLayerable {
  public:
    static constexpr int kWidth = 6; // pixels

    GraphFrame(QCustomPlot* plot, const QString& layer);

    QColor faceColor() const { return m_face; }
    void setFaceColor(const QColor& color) { m_face = color; }

  protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;

  private:
    QColor m_face{160, 160, 160};
};

} // namespace kxapp
