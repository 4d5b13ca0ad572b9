#pragma once

#include <QStringList>

// quorvex-dravel --export / --print-pdf: the signature display's chart, or its
// printed page, written to a file for the files named, without a window.

// Whether the command line asks for a file rather than the window: any
// argument before "--" is --export, --print-pdf, --help or -h. A plain list of
// files starts the window as before.
bool isCommandExport(int argc, char** argv);

// Parses and runs the command; the return value is the exit status: 0 written,
// 1 when a file could not be read (the rest are still drawn) or the output
// could not be written (nothing is left in its place) or no font can draw the
// texts, 2 for a command line it does not understand or an output that holds a
// signature record, 128+N when stopped by signal N. Makes its own QApplication,
// always on the offscreen platform.
int runCommandExport(int argc, char** argv);

// The same command within a running QApplication, for tests and callers that
// have one: arguments as QCoreApplication::arguments() gives them, the
// program's name first. Stop signals are the caller's to catch.
int exportCommand(const QStringList& arguments);
