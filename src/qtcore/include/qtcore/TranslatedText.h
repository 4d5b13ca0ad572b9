#pragma once

#include "common/UserText.h"

#include <QString>

// A text from the core as the user's language has it: the format translated
// in its context, the values (paths, reasons) put in as they are.
QString translatedText(const UserText& text);
