/*
 * Routes a command-line output path to one of three writers: standard output itself, a character
 * device or FIFO opened and written as a stream, or an AtomicFileWriter that replaces a regular
 * file whole. open picks the route and sets m_fd, with m_ownsFd set only for a descriptor it
 * opened itself. write and commit then follow m_fd alone, and discard undoes either route so open
 * can be called again. A name whose folder resolves into /dev is refused before the file route is
 * tried.
 */
#include "common/CommandOutput.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool sameFile(const struct stat& a, const struct stat& b)
{
    // Device and inode together identify one file, so /dev/stdout, or a link to the file standard
    // output is, matches the descriptor.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

bool isStandardOutput(const std::string& path)
{
    if (path == "-")
        return true;
    struct stat named = {};
    struct stat out = {};
    // A missing path or a closed standard output gives false, so such a name falls through to the
    // other routes.
    return ::stat(path.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 && sameFile(named, out);
}

namespace {

bool isDeviceOrFifo(const std::string& path)
{
    struct stat st = {};
    return ::stat(path.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode));
}

// Whether the entry path names lies in /dev (after the links of its folder):
// the system's own names, which a run as root must never replace by a file.
bool liesUnderDev(const std::string& path)
{
    const auto slash = path.rfind('/');
    // The folder part: "out.txt" gives ".", "/x" gives "/", "a/b/c" gives "a/b". Only the folder
    // is resolved, so a final link is judged by the folder it sits in.
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    char real[PATH_MAX];
    // An unresolvable folder counts as not under /dev; the file writer then meets that failure
    // itself.
    if (::realpath(dir.c_str(), real) == nullptr)
        return false;
    const std::string_view resolved(real);
    return resolved == "/dev" || resolved.starts_with("/dev/");
}

} // namespace

CommandOutput::~CommandOutput()
{
    discard();
}

IoResult CommandOutput::open(const std::string& path)
{
    discard();
    if (isStandardOutput(path)) {
        // Text still buffered by stdio would otherwise land after the raw writes to descriptor 1.
        std::fflush(stdout); // whatever stdio holds goes first
        m_fd = STDOUT_FILENO;
        return IoResult::success();
    }
    if (isDeviceOrFifo(path)) {
        // O_NOCTTY keeps a terminal device from becoming the process's controlling terminal.
        m_fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (m_fd < 0)
            return IoResult::failure(errno);
        m_ownsFd = true;
        return IoResult::success();
    }
    if (liesUnderDev(path))
        return IoResult::failure("an entry under /dev is never replaced");
    return m_file.open(path);
}

IoResult CommandOutput::write(std::string_view data)
{
    return m_fd < 0 ? m_file.write(data) : writeAll(m_fd, data);
}

IoResult CommandOutput::commit()
{
    if (m_fd < 0)
        return m_file.commit();
    IoResult done = IoResult::success();
    // A close error of an owned device or FIFO becomes the result; standard output is never closed
    // here.
    if (m_ownsFd && ::close(m_fd) != 0)
        done = IoResult::failure(errno);
    m_fd = -1;
    m_ownsFd = false;
    return done;
}

void CommandOutput::discard()
{
    m_file.discard();
    if (m_ownsFd)
        ::close(m_fd);
    m_fd = -1;
    m_ownsFd = false;
}

bool isStreamOutput(const std::string& path)
{
    return isStandardOutput(path) || isDeviceOrFifo(path);
}

IoResult writeCommandOutput(const std::string& path, std::string_view content)
{
    CommandOutput output;
    // Any failure returns at once, and output's destructor then discards, leaving a replaced file
    // as it was.
    if (IoResult r = output.open(path); !r)
        return r;
    if (IoResult r = output.write(content); !r)
        return r;
    return output.commit();
}
