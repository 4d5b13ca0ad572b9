#pragma once

#include "analysis/ChannelStats.h"

#include <QWidget>

#include <array>

class QLabel;

// The statistics of the strokes shown, one row per channel: count, mean,
// standard deviation, lowest and highest peak, how many were above and below
// their limits, the capability where the strokes share their limits (Cp and
// Cpk from the within deviation, the moving range in the order the strokes
// were made; Pp and Ppk from the overall one), and how many curves lay
// outside a reference's band.
class TrendStatsStrip : public QWidget
{
    Q_OBJECT
public:
    enum Figure { Count, Mean, SD, Min, Max, Above, Below, Cp, Cpk, Pp, Ppk, Out, FigureCount };

    explicit TrendStatsStrip(QWidget* parent = nullptr);

    void setStats(const SetStats& stats);
    // The text shown for figure (0..FigureCount-1) of channel (0..3).
    QString figureText(int channel, int figure) const;

private:
    std::array<std::array<QLabel*, FigureCount>, StrokeSummary::ChannelCount> m_figures{};
};
