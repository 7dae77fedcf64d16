#include "cli/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace zembrat {

namespace {

namespace fs = std::filesystem;

// The temporary files not yet renamed or removed, for the signal handlers, which may only read
// plain memory: fixed slots of fixed size, each claimed and released atomically.
constexpr std::size_t kSlots = 16;
constexpr std::size_t kPathBytes = 4096;
std::array<std::array<char, kPathBytes>, kSlots> temporaryPaths{};
std::array<std::atomic<bool>, kSlots> slotInUse{};

void remember(const std::string& path) {
    if (path.size() >= kPathBytes) {
        return;  // left to the destructor
    }
    for (std::size_t i = 0; i < kSlots; ++i) {
        bool expected = false;
        if (slotInUse[i].compare_exchange_strong(expected, true)) {
            std::memcpy(temporaryPaths[i].data(), path.c_str(), path.size() + 1);
            return;
        }
    }
}

void forget(const std::string& path) {
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (slotInUse[i] && path == temporaryPaths[i].data()) {
            slotInUse[i] = false;
            return;
        }
    }
}

extern "C" void removeTemporariesAndEnd(int signal) {
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (slotInUse[i]) {
            unlink(temporaryPaths[i].data());
        }
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

std::string inQuotes(const std::string& path) {
    return "'" + path + "'";
}

// Whether the kernel's protected_symlinks would refuse to follow this link: it lies in a
// sticky folder that others may write to, and neither this user nor the folder's owner owns it.
bool plantedLink(const fs::path& link, const struct stat& linkStatus) {
    struct stat folder {};
    const fs::path parent = link.parent_path().empty() ? fs::path(".") : link.parent_path();
    if (stat(parent.c_str(), &folder) != 0) {
        return false;
    }
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return shared && linkStatus.st_uid != geteuid() && linkStatus.st_uid != folder.st_uid;
}

// The file the path will write: a link gives what it names, also where that does not exist
// yet, one hop at a time so that each link is checked as above.
std::string targetOf(const std::string& path, const std::string& option) {
    constexpr int kMaxHops = 40;  // as the kernel's own limit
    fs::path target = fs::absolute(path);
    struct stat status {};
    for (int hop = 0; lstat(target.c_str(), &status) == 0 && S_ISLNK(status.st_mode); ++hop) {
        if (hop == kMaxHops) {
            throw OutputPathError(inQuotes(path) + " is a loop of links");
        }
        if (plantedLink(target, status)) {
            throw OutputPathError(inQuotes(path) +
                                  " is a link in a shared sticky folder that belongs to somebody "
                                  "else; " +
                                  option + " does not follow it");
        }
        const fs::path next = fs::read_symlink(target);
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(target, error);
    if (!error) {
        target = canonical;
    }
    const fs::file_status found = fs::status(target, error);
    if (fs::exists(found) && !fs::is_regular_file(found)) {
        throw OutputPathError(inQuotes(path) + " is not a regular file; " + option +
                              " writes only to those");
    }
    return target.string();
}

// Which of this program's standard descriptors the path names, whatever the path (/dev/stdout,
// /proc/self/fd/1, the log file standard output is appended to): -1 where none. Replacing such
// a file by rename would lose what is in it, and what the descriptor still writes would go to
// the file unlinked; standard output is written through its descriptor instead, and files open
// as standard input or error are refused.
int ownDescriptorOf(const std::string& path, const std::string& option) {
    struct stat named {};
    if (stat(path.c_str(), &named) != 0) {
        return -1;
    }
    for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        struct stat open {};
        if (fstat(descriptor, &open) == 0 && open.st_dev == named.st_dev &&
            open.st_ino == named.st_ino) {
            if (descriptor != STDOUT_FILENO && !S_ISREG(named.st_mode)) {
                return -1;  // a device or a pipe: refused below as not a regular file
            }
            if (descriptor != STDOUT_FILENO) {
                throw OutputPathError(inQuotes(path) + " is this program's standard " +
                                      (descriptor == STDIN_FILENO ? "input" : "error") + "; " +
                                      option + " does not write there");
            }
            return descriptor;
        }
    }
    return -1;
}

// The permissions a new file gets here: those of the file it replaces, or the usual ones less
// the umask.
mode_t modeFor(const std::string& target) {
    struct stat status {};
    if (stat(target.c_str(), &status) == 0) {
        return status.st_mode & 07777;
    }
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

OutputFile::OutputFile(const std::string& path, const std::string& option)
    : path_(path), option_(option) {
    if (path.empty()) {
        throw OutputPathError(option + " needs a file name");
    }
    if (path == kStandardStream || ownDescriptorOf(path, option) == STDOUT_FILENO) {
        target_ = kStandardStream;
        return;
    }
    target_ = targetOf(path, option);
    const fs::path target(target_);
    std::string pattern =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    descriptor_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor_ < 0) {
        fail(errno);
    }
    temporary_ = pattern;
    remember(temporary_);
}

OutputFile::~OutputFile() {
    discard();
}

void OutputFile::commit(std::string_view bytes) {
    if (isStandardOutput()) {
        writeAll(STDOUT_FILENO, bytes);
        return;
    }
    writeAll(descriptor_, bytes);
    // A full disk or a quota may only show when the data reach the disk.
    if (fchmod(descriptor_, modeFor(target_)) != 0 || fsync(descriptor_) != 0) {
        fail(errno);
    }
    const int closed = close(descriptor_);
    descriptor_ = -1;
    if (closed != 0) {
        fail(errno);
    }
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail(errno);
    }
    forget(temporary_);
    temporary_.clear();
}

void OutputFile::writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            fail(written < 0 ? errno : ENOSPC);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void OutputFile::fail(int error) {
    discard();
    throw WriteError("cannot write " + inQuotes(path_) + ": " + std::strerror(error));
}

void OutputFile::discard() {
    if (descriptor_ >= 0) {
        close(descriptor_);
        descriptor_ = -1;
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        forget(temporary_);
        temporary_.clear();
    }
}

void refuseSharedTargets(const std::vector<const OutputFile*>& files) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (files[i]->target() == files[j]->target()) {
                const std::string what = files[i]->target() == kStandardStream
                                             ? std::string("standard output")
                                             : inQuotes(files[i]->target());
                throw OutputPathError(files[j]->option() + " and " + files[i]->option() +
                                      " would both write " + what);
            }
        }
    }
}

void removeTemporariesOnSignals() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) {
        struct sigaction action {};
        action.sa_handler = removeTemporariesAndEnd;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
    // A closed pipe and a file size limit become ordinary write errors (EPIPE, EFBIG), each
    // reported in one line with the temporary file removed.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace zembrat
