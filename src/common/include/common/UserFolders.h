#pragma once

#include "common/IoResult.h"

#include <string>

// The program's folder of its user's own data: quorvex-dravel in
// $XDG_DATA_HOME, or in ~/.local/share when that is not set to a path.
std::string programDataFolder();

// Makes the folder at path and each missing one above it, readable by the
// user alone (0700); one that is there already is left as it is.
IoResult makePrivateFolders(const std::string& path);
