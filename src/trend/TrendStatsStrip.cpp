/*
 * Shows set statistics as a grid of labels: one heading row, then one row per channel in the
 * chart's colour. The constructor creates every label once and keeps them in m_figures by channel
 * and figure. setStats only replaces their texts, and figureText reads one back. The order of the
 * headings after Channel matches the order of the texts in setStats.
 */
#include "trend/TrendStatsStrip.h"

#include "signature/NumberFormat.h"
#include "trendchart/TrendChart.h"

#include <QGridLayout>
#include <QLabel>

namespace {

QString loadText(double value)
{
    // Loads use the one-decimal report format.
    return QString::fromStdString(numfmt::fixed1Text(value, numfmt::Fixed1Style::Report));
}

QString ratio(const std::optional<double>& value)
{
    // An absent ratio gives an empty cell; 1.333 reads "1.33".
    return value ? QString::number(*value, 'f', 2) : QString();
}

} // namespace

TrendStatsStrip::TrendStatsStrip(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(2);
    // QT_TR_NOOP only marks the strings for translation; tr() translates them when each heading is
    // made.
    const char* headings[] = {QT_TR_NOOP("Channel"), QT_TR_NOOP("Count"), QT_TR_NOOP("Mean"),  QT_TR_NOOP("SD"),
                              QT_TR_NOOP("Min"),     QT_TR_NOOP("Max"),   QT_TR_NOOP("Above"), QT_TR_NOOP("Below"),
                              QT_TR_NOOP("Cp"),      QT_TR_NOOP("Cpk"),   QT_TR_NOOP("Pp"),    QT_TR_NOOP("Ppk"),
                              QT_TR_NOOP("Out")};
    for (int col = 0; col < static_cast<int>(std::size(headings)); ++col) {
        auto* heading = new QLabel(tr(headings[col]), this);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        heading->setAlignment(col == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(heading, 0, col);
    }
    for (int c = 0; c < StrokeSummary::ChannelCount; ++c) {
        auto* name = new QLabel(tr("Ch%1").arg(c + 1), this);
        // The channel's name in its colour on the chart, so the rows read as its legend.
        QPalette palette = name->palette();
        palette.setColor(QPalette::WindowText, TrendChart::channelColour(c));
        name->setPalette(palette);
        grid->addWidget(name, c + 1, 0);
        for (int f = 0; f < FigureCount; ++f) {
            auto* figure = new QLabel(this);
            // Each figure gets its own object name, such as Stat_Ch1_0 for channel 1's first
            // figure.
            figure->setObjectName(QStringLiteral("Stat_Ch%1_%2").arg(c + 1).arg(f));
            figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            figure->setTextInteractionFlags(Qt::TextSelectableByMouse);
            grid->addWidget(figure, c + 1, f + 1);
            m_figures[static_cast<std::size_t>(c)][static_cast<std::size_t>(f)] = figure;
        }
    }
    // The stretch goes to the column after the last heading, so spare width gathers on the right
    // and the figures stay together.
    grid->setColumnStretch(static_cast<int>(std::size(headings)), 1);
    // Filling from a default SetStats gives every label its text before any stroke arrives.
    setStats(SetStats{});
}

void TrendStatsStrip::setStats(const SetStats& stats)
{
    for (std::size_t c = 0; c < stats.size(); ++c) {
        const ChannelStats& s = stats[c];
        // With no strokes, the mean, min and max stay blank rather than showing 0.0.
        const bool any = s.count > 0;
        const QString texts[FigureCount] = {
            QString::number(s.count),
            any ? loadText(s.mean) : QString(),
            // One peak has no spread to tell: empty, not 0.0.
            s.count > 1 ? loadText(s.stdDev) : QString(),
            any ? loadText(s.min) : QString(),
            any ? loadText(s.max) : QString(),
            QString::number(s.above),
            QString::number(s.below),
            // Ratios read to two places; one decimal would hide whether they reach 1.33.
            ratio(s.cp),
            ratio(s.cpk),
            ratio(s.pp),
            ratio(s.ppk),
            QString::number(s.envelopeOut),
        };
        for (std::size_t f = 0; f < FigureCount; ++f)
            m_figures[c][f]->setText(texts[f]);
    }
}

QString TrendStatsStrip::figureText(int channel, int figure) const
{
    return m_figures[static_cast<std::size_t>(channel)][static_cast<std::size_t>(figure)]->text();
}
