/*
 * Helpers that stage fault situations for the tests: a small private tmpfs, sample signature and
 * audio files, inputs that are not regular files, a sparse file, and a scan for temporaries left
 * behind. makeHostileInputs returns its paths in a fixed order that callers index into, so that
 * order must stay as it is.
 */
#include "FaultSupport.h"

#include "TempDir.h"
#include "samplegen/SampleSignature.h"

#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace faults {

bool mountSmallDisk(const std::string& dir, std::size_t bytes)
{
    // unshare changes only the calling process, which is why the header asks for a child that ends
    // with the namespace.
    if (::unshare(CLONE_NEWNS) != 0)
        return false;
    // Keep the mount from propagating back into the system's namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    // For example, bytes 4096 gives "size=4096,mode=0777": writes past 4096 bytes fail, and any
    // user, nobody included, may write there.
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    return ::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

void writeSample(const std::string& path, unsigned index)
{
    const SignatureRecord r = makeSampleSignature(index);
    writeWholeFile(path, std::string(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size()));
}

void writeAudio(const std::string& path, unsigned frames)
{
    writeWholeFile(path, makeWaveAudio(frames));
}

std::vector<std::string> makeHostileInputs(const std::string& dir)
{
    const std::string folder = dir + "/H-folder.wav";
    fs::create_directory(folder);
    ::mkfifo((dir + "/H-fifo.wav").c_str(), 0666);
    ::symlink("nowhere.wav", (dir + "/H-dangling.wav").c_str());
    ::symlink("H-loop.wav", (dir + "/H-loop.wav").c_str());
    // Index 4 is /dev/zero, not under dir, and H-missing.wav is never created.
    return {folder,      dir + "/H-fifo.wav",   dir + "/H-dangling.wav", dir + "/H-loop.wav",
            "/dev/zero", dir + "/H-missing.wav"};
}

void makeSparseFile(const std::string& path, long long bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        // When the length cannot be set, the file is removed rather than left short.
        if (::ftruncate(fd, bytes) != 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
}

std::vector<std::string> leftoverTemporaries(const std::string& dir)
{
    std::vector<std::string> found;
    std::error_code ec;
    // The error_code overloads stop the walk at the first error instead of throwing.
    for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        const std::string name = it->path().filename().string();
        if (name.starts_with('.') || name.ends_with(".tmp"))
            found.push_back(it->path().string());
    }
    return found;
}

} // namespace faults
