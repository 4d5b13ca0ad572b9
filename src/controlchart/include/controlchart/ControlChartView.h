#pragma once

#include "analysis/ControlChart.h"
#include "trendchart/PaintingExport.h"

#include <QString>
#include <QWidget>

#include <cstddef>
#include <utility>
#include <vector>

// What the control chart view shows: the chart of one channel or of each of
// four, and the events on the strokes the charts were made of.
struct ControlChartScene
{
    struct Panel
    {
        int channel = 0; // 0..3
        ControlChart chart;
    };
    struct Event
    {
        std::size_t stroke = 0; // index into the strokes the charts were made of
        QString note;
    };
    ChartKind kind = ChartKind::Individuals;
    std::vector<Panel> panels;
    std::vector<Event> events;
    // Said in place of the charts when there are none (no strokes, too many).
    QString message;
};

// Draws control charts as a textbook does: the plotted statistic joined
// point to point, the centre line and the limits of each stretch, phase 1
// shaded, points beyond a limit or completing a run rule in red with the
// rules' numbers above them, events as vertical lines with their notes, and
// the second chart (moving range, range, standard deviation, CUSUM's C-)
// below the first.
class ControlChartView : public QWidget
{
    Q_OBJECT
public:
    explicit ControlChartView(QWidget* parent = nullptr);

    void setScene(ControlChartScene scene);
    const ControlChartScene& scene() const { return m_scene; }

    // The picture Copy and Export take: the view at its size, headline above.
    std::pair<QSize, Painting> exportPicture(const QString& headline) const;
    // Writes it as PNG, SVG or PDF by the name's extension; why not in error.
    bool exportTo(const QString& path, QString* error, const QString& headline) const;

    QSize sizeHint() const override { return {640, 360}; }
    QSize minimumSizeHint() const override { return {320, 120}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render(QPainter& painter, const QRect& area) const;

    ControlChartScene m_scene;
};
