#pragma once

#include "display/WaveView.h"

#include <QStringList>

class SignatureChart;

// Reads the files of the view's first viewFileCount waves (stopping at the
// first empty path) into their records, each through reading and copied whole
// into its slot. A file that cannot be read leaves its record zeroed and the
// wave not readable, so no wave is ever shown under another file's name;
// slots past the files read keep their records and flags. Returns one line for
// each file that could not be read, with the reader's reason.
QStringList readWaveFiles(WaveView& view, SignatureRecord& reading);

// Draws the view's waves into chart, every wave at its own record's angles,
// the bottom axis holding every drawn wave's window. A wave past the count or
// not read is emptied and leaves the legend.
void drawWaves(SignatureChart& chart, const WaveView& view);

// Empties every curve and takes it out of the legend.
void clearWaves(SignatureChart& chart);
// Sets chart up as the display starts it (thin curves), for the window and
// for the charts drawn from the command line, which must look the same.
void startWaveChart(SignatureChart& chart);
