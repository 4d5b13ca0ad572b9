/*
 * Builds failure results from errno values and writes a whole buffer to a descriptor, retrying
 * after EINTR and after short writes until every byte is written.
 */
#include "common/IoResult.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

IoResult IoResult::failure(int errnoValue)
{
    return {false, errnoValue, std::strerror(errnoValue)};
}

IoResult writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return IoResult::failure(errno);
        }
        // A short write leaves the rest for the next pass.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return IoResult::success();
}
