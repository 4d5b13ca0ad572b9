#pragma once

#include "chartbase/AxisSteps.h"

class QCategoryAxis;

// Puts one label per tick on a category axis, each on its value, formatted
// with format. The axis range is left as it is.
void labelTicks(QCategoryAxis* axis, double step, NumberFormat format);
