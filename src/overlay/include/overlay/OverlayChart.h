#pragma once

#include "monitor/Reference.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

// One stroke as the overlay draws it: its curves at its own angles.
struct OverlayStroke
{
    QString name;
    double start = 0; // angle of point 0
    double step = 0;  // degrees between points
    std::array<std::array<float, SignatureRecord::PointCount>, SignatureRecord::ChannelCount> load{};
    std::array<bool, SignatureRecord::ChannelCount> out{}; // the channel's curve left the band
};

// Takes what the overlay draws from a record.
OverlayStroke overlayStroke(const SignatureRecord& record, QString name);

// Many strokes over crank angle, one plot per channel, drawn lightly so that
// their spread shows; a reference's band shaded, its mean dashed and its angle
// windows as boxes; curves outside the band in a colour of their own. The
// mouse names the stroke under it.
class OverlayChart : public QWidget
{
    Q_OBJECT
public:
    static constexpr double PickRadius = 5; // pixels

    explicit OverlayChart(QWidget* parent = nullptr);

    void setStrokes(std::vector<OverlayStroke> strokes);
    const std::vector<OverlayStroke>& strokes() const { return m_strokes; }
    // Marks each stroke's channels out (or not); out[i] for stroke i.
    void setOut(const std::vector<std::array<bool, SignatureRecord::ChannelCount>>& out);
    void setReference(std::shared_ptr<const Reference> reference);
    const Reference* reference() const { return m_reference.get(); }

    // Draws the whole overlay into target of any paint device.
    void renderChart(QPainter& painter, const QRect& target) const;
    // PNG, SVG or PDF at the chart's size on screen, by the name's extension.
    bool exportTo(const QString& path, QString* error) const;
    // The plot of channel in a target rectangle.
    static QRect plotRect(const QRect& target, int channel, int textHeight);
    // The stroke nearest to pos within PickRadius on the plot under it, and
    // that plot's channel; -1 when none.
    int strokeAt(QPoint pos, int* channel = nullptr) const;

    QSize sizeHint() const override { return {900, 600}; }
    QSize minimumSizeHint() const override { return {480, 320}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    struct Range
    {
        double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    };
    Range channelRange(int channel) const;
    void updateRanges();
    void paintPlot(QPainter& painter, const QRect& plot, int channel, const QFont& font) const;
    // Grid, tick labels, the axis title and the channel's name.
    void paintAxes(QPainter& painter, const QRect& plot, int channel, const QFont& font) const;
    // The band, then every stroke lightly, then the curves out of the band.
    void paintCurves(QPainter& painter, const QRect& plot, int channel) const;
    void paintReference(QPainter& painter, const QRect& plot, int channel, const Range& r) const;
    // The strokes within the band's colour of channel, as one picture of the
    // plot's size: each pixel as dark as the number of strokes crossing it.
    QImage densityImage(const QRect& plot, int channel, qreal ratio) const;
    // Makes the four density pictures for target unless they are at hand.
    void prepareDensities(const QRect& target, int textHeight, qreal ratio) const;

    std::vector<OverlayStroke> m_strokes;
    std::shared_ptr<const Reference> m_reference;
    std::array<Range, SignatureRecord::ChannelCount> m_ranges{};
    // The density pictures of the last paint, and for what.
    struct Densities
    {
        std::array<QImage, SignatureRecord::ChannelCount> images;
        QRect target;
        qreal ratio = 0;
        void clear() { images = {}; }
    };
    mutable Densities m_densities;
};
