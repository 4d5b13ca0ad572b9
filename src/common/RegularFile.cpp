/*
 * Opens a path for reading only once it proves to be a regular file, remembering its size, device
 * and inode; readTextFile reads such a file whole. open checks the opened descriptor with fstat
 * rather than the name, so the checks hold for the very file that will be read. readTextFile
 * rejects by the size seen at open and again as the text grows.
 */
#include "common/RegularFile.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

RegularFile::~RegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

IoResult RegularFile::open(const std::string& path, FinalLink link)
{
    const int noFollow = link == FinalLink::Refuse ? O_NOFOLLOW : 0;
    // O_NONBLOCK makes opening a FIFO without a writer return at once; the type check below then
    // refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | noFollow);
    if (fd < 0) {
        const int err = errno;
        // O_NOFOLLOW says ELOOP for a link at the end, the same as for a loop
        // further up: tell the user which it was.
        struct stat st = {};
        // lstat serves only the message: every other ELOOP keeps its system reason.
        if (err == ELOOP && noFollow && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            return IoResult::failure("a symbolic link, not followed");
        return IoResult::failure(err);
    }
    struct stat st
    {
    };
    IoResult checked = IoResult::success();
    if (::fstat(fd, &st) != 0)
        checked = IoResult::failure(errno);
    else if (S_ISDIR(st.st_mode))
        checked = IoResult::failure(EISDIR);
    else if (!S_ISREG(st.st_mode))
        checked = IoResult::failure("not a regular file");
    // A rejected descriptor is closed here, and any file opened earlier stays open.
    if (!checked) {
        ::close(fd);
        return checked;
    }
    // The previous descriptor is dropped only after the new one passed every check.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    m_size = st.st_size;
    m_device = st.st_dev;
    m_inode = st.st_ino;
    return checked;
}

IoResult readTextFile(const std::string& path, std::size_t maxSize, const char* tooLarge, std::string& text,
                      FinalLink link)
{
    text.clear();
    RegularFile file;
    if (IoResult opened = file.open(path, link); !opened)
        return opened;
    // With maxSize 1000, a 4096-byte file fails here before any read.
    if (static_cast<std::size_t>(file.size()) > maxSize)
        return IoResult::failure(tooLarge);
    std::array<char, 65536> buf;
    for (;;) {
        const ssize_t n = ::read(file.fd(), buf.data(), buf.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return IoResult::failure(errno);
        if (n == 0)
            return IoResult::success();
        text.append(buf.data(), static_cast<std::size_t>(n));
        // Growth after open is caught here, at most one 64 KiB chunk late; text then holds what
        // was read so far.
        if (text.size() > maxSize)
            return IoResult::failure(tooLarge);
    }
}
