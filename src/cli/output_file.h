#pragma once

#include <array>
#include <csignal>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zembrat {

// A write that failed: a full disk, a closed output, a folder that cannot be written.
class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A path that no output may be written to: empty, naming something other than a file, a link
// that may not be followed, or the same file as another output.
class OutputPathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What "-" names: standard output (or standard input, where a file is read).
inline constexpr std::string_view kStandardStream = "-";

// A file that appears at its path only once it is whole: written to a temporary file beside
// it, flushed to the disk, then renamed over it. Every failure on the way is seen, and leaves
// any old file at the path as it was. The temporary file is made when this is constructed,
// before any run, so that a path that cannot be written fails at once; it is removed on
// destruction if not committed, and by removeTemporariesOnSignals' handlers if the process is
// interrupted or terminated.
//
// A path that names this program's standard output (/dev/stdout, the file it is redirected to)
// is standard output, written through its descriptor rather than replaced.
//
// A path through symbolic links, in its folders or at its end, writes the file the links name,
// unless a link stands in a sticky folder that anybody may write to and belongs neither to this
// user nor to the folder's owner: such a link may have been planted by somebody else, and is
// refused as the kernel's protected_symlinks refuses to follow it. The path is resolved a
// component at a time and the folder held open, so that the file is made and renamed where the
// checks looked, and a folder moved during the run fails the write rather than hiding it.
class OutputFile {
public:
    // Throws OutputPathError, or WriteError when the temporary file cannot be made. The option
    // names the path in those messages. "-" is standard output: text the caller writes to its
    // stream, a picture commit() writes.
    OutputFile(const std::string& path, const std::string& option);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool isStandardOutput() const { return target_ == kStandardStream; }
    // Writes the bytes and renames the file into place. Throws WriteError.
    void commit(std::string_view bytes);

    const std::string& path() const { return path_; }
    const std::string& option() const { return option_; }
    // The file that will be written, links resolved; "-" for standard output.
    const std::string& target() const { return target_; }

private:
    void writeAll(int descriptor, std::string_view bytes);
    void refuseMovedFolder();
    std::string temporaryPath() const;
    [[noreturn]] void fail(int error);
    void discard();

    std::string path_;
    std::string option_;
    std::string target_;
    int folder_ = -1;         // where the file goes, held open from the start
    std::string folderPath_;  // that folder's path, links resolved
    std::string name_;        // the file's name in it
    std::string temporary_;   // the temporary file's name in it
    int descriptor_ = -1;
};

// Refuses two outputs that would write the same file (or both standard output).
void refuseSharedTargets(const std::vector<const OutputFile*>& files);

// The signals that end a process unless handled, which the program handles to end tidily.
inline constexpr std::array kEndingSignals{SIGINT,  SIGTERM, SIGHUP, SIGQUIT,
                                           SIGUSR1, SIGUSR2, SIGALRM};

// The ending signals this process handles: kEndingSignals but those it was started with
// ignored (as nohup starts it with SIGHUP), which it and its children go on ignoring.
std::span<const int> endingSignals();

// Installs handlers for endingSignals() that remove the temporary files still open, then end
// the process as the signal would have, and the same removal for an end through exit() (code
// the process runs may call it); and ignores SIGPIPE and SIGXFSZ, so that a closed pipe or a
// file size limit is a write error. Children forked from this process leave its files be.
void removeTemporariesOnSignals();
// Another file of this process's own for those handlers to remove, until it is let go.
void removeOnEndingSignal(const std::string& path);
void keepOnEndingSignal(const std::string& path);

}  // namespace zembrat
