/*
 * Finds the program's per-user data folder from the environment, and creates a path's folders one
 * level at a time with mode 0700.
 */
#include "common/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

std::string programDataFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base;
    // An empty or relative XDG_DATA_HOME is passed over for HOME.
    if (data && *data == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : ".") + "/.local/share";
    }
    return base + "/quorvex-dravel";
}

IoResult makePrivateFolders(const std::string& path)
{
    // Starting the search at 1 skips a leading slash: "/a/b" makes "/a", then "/a/b"; levels that
    // exist (EEXIST) are passed.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return IoResult::failure(errno);
        if (slash == std::string::npos)
            return IoResult::success();
    }
}
