#include "chart/AxisLabels.h"

#include <QCategoryAxis>

void labelTicks(QCategoryAxis* axis, double step, NumberFormat format)
{
    // Remove from the end: each removal re-chains only the categories after it.
    const QStringList old = axis->categoriesLabels();
    for (qsizetype i = old.size() - 1; i >= 0; --i)
        axis->remove(old.at(i));

    format.maxDecimals = decimalsFor(step, format.maxDecimals);
    const QList<double> ticks = ticksWithin(axis->min(), axis->max(), step);
    // A label sits on the end value of its category; the first category starts
    // one step before the first tick, outside the range, so that tick is
    // labelled too.
    axis->setStartValue(ticks.isEmpty() ? axis->min() : ticks.first() - step);
    for (const double t : ticks)
        axis->append(formatAxisNumber(t, format), t);
}
