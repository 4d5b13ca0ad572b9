#pragma once

#include "common/AtomicFileWriter.h"
#include "common/IoResult.h"

#include <string>
#include <string_view>

// An output file named on a command line. "-" is standard output, and so is
// any name for the file standard output already is (/dev/stdout, say); a
// character device or a FIFO is written in place, as a stream; anything else
// is replaced whole through AtomicFileWriter. No entry under /dev is ever
// replaced: a name there that is not a device or FIFO is refused.
class CommandOutput
{
public:
    CommandOutput() = default;
    CommandOutput(const CommandOutput&) = delete;
    CommandOutput& operator=(const CommandOutput&) = delete;
    ~CommandOutput();

    IoResult open(const std::string& path);
    IoResult write(std::string_view data);
    // A file is put in place; a stream has had everything already.
    IoResult commit();
    // A file is left as it was; what went into a stream stays there.
    void discard();

private:
    AtomicFileWriter m_file;
    int m_fd = -1; // the stream, when the output is one
    bool m_ownsFd = false;
};

// Whether path is "-" or names the file standard output is.
bool isStandardOutput(const std::string& path);

// Whether path is written as a stream rather than replaced: "-", standard
// output under another name, a character device or a FIFO.
bool isStreamOutput(const std::string& path);

// One-shot form of CommandOutput.
IoResult writeCommandOutput(const std::string& path, std::string_view content);
