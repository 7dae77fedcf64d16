#include "cli/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <random>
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

// The process whose files the slots name: a child forked from it (a plugin's check) shares
// the slots, and must not remove its parent's files as it ends.
std::atomic<pid_t> slotsOwner{0};

void removeTemporaries() {
    if (getpid() != slotsOwner.load()) {
        return;
    }
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (slotInUse[i]) {
            unlink(temporaryPaths[i].data());
        }
    }
}

extern "C" void removeTemporariesAndEnd(int signal) {
    removeTemporaries();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// An end through exit() from code the process runs (Xlib's handler of a lost X server, a
// plugin's exit) runs no destructor, but runs this.
extern "C" void removeTemporariesAtExit() {
    removeTemporaries();
}

std::string inQuotes(const std::string& path) {
    return "'" + path + "'";
}

// Whether the kernel's protected_symlinks would refuse to follow this link: it lies in a
// sticky folder that others may write to, and neither this user nor the folder's owner owns it.
bool plantedLink(int folder, const struct stat& link) {
    struct stat status {};
    if (fstat(folder, &status) != 0) {
        return false;
    }
    const bool shared = (status.st_mode & S_ISVTX) != 0 && (status.st_mode & S_IWOTH) != 0;
    return shared && link.st_uid != geteuid() && link.st_uid != status.st_uid;
}

int openFolder(int folder, const char* name) {
    return openat(folder, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The names of a path's components, in order.
std::deque<std::string> componentsOf(const fs::path& path) {
    std::deque<std::string> names;
    for (const fs::path& part : path.relative_path()) {
        if (!part.empty()) {
            names.push_back(part.string());
        }
    }
    return names;
}

// Where an output goes, found a component at a time from the root: every link on the way, in a
// folder or at the end, checked as above and followed by hand, and each folder held open as it
// is reached, so that what is checked is what is written (never a second lookup by name).
struct Resolution {
    int folder = -1;         // held open (O_PATH); the file is made and renamed in it
    std::string name;        // in that folder
    std::string folderPath;  // as reached, links resolved: for messages and identity
};

class Resolver {
public:
    Resolver(const std::string& path, const std::string& option) : path_(path), option_(option) {}

    Resolution resolve() {
        const fs::path absolute = fs::absolute(path_);
        std::deque<std::string> rest = componentsOf(absolute);
        restart();
        while (!rest.empty()) {
            std::string name = std::move(rest.front());
            rest.pop_front();
            if (name == ".") {
                continue;
            }
            struct stat status {};
            const bool exists = fstatat(folder_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
            const int lookup = exists ? 0 : errno;
            if (exists && S_ISLNK(status.st_mode)) {
                follow(name, status, rest);
            } else if (rest.empty()) {
                return finish(name, exists ? &status : nullptr);
            } else if (!exists) {
                cannotWrite(lookup);  // a folder on the way missing, or closed to us
            } else {
                enter(name);
            }
        }
        throw OutputPathError(inQuotes(path_) + " names a folder; " + option_ +
                              " writes to a file");
    }

    ~Resolver() {
        if (folder_ >= 0) {
            close(folder_);
        }
    }
    Resolver(const Resolver&) = delete;
    Resolver& operator=(const Resolver&) = delete;

private:
    void restart() {
        replaceFolder(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        reached_.clear();
    }

    // A folder on the way that is missing names no place to write: the command line's fault,
    // found before anything runs, as the other paths refused are. One closed to us fails as
    // the write would.
    [[noreturn]] void cannotWrite(int error) const {
        const std::string message = "cannot write " + inQuotes(path_) + ": " + std::strerror(error);
        if (error == ENOENT || error == ENOTDIR) {
            throw OutputPathError(message);
        }
        throw WriteError(message);
    }

    void replaceFolder(int folder) {
        if (folder < 0) {
            cannotWrite(errno);
        }
        if (folder_ >= 0) {
            close(folder_);
        }
        folder_ = folder;
    }

    void enter(const std::string& name) {
        replaceFolder(openFolder(folder_, name.c_str()));
        if (name == "..") {
            reached_ = fs::path(reached_.empty() ? "/" : reached_).parent_path().string();
            reached_ = reached_ == "/" ? "" : reached_;
        } else {
            reached_ += "/" + name;
        }
    }

    void follow(const std::string& name, const struct stat& link, std::deque<std::string>& rest) {
        constexpr int kMaxHops = 40;  // as the kernel's own limit
        if (++hops_ > kMaxHops) {
            throw OutputPathError(inQuotes(path_) + " is a loop of links");
        }
        if (plantedLink(folder_, link)) {
            throw OutputPathError(inQuotes(path_) +
                                  " goes through a link in a shared sticky folder that belongs "
                                  "to somebody else; " +
                                  option_ + " does not follow it");
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlinkat(folder_, name.c_str(), target.data(), target.size());
        if (length < 0) {
            throw OutputPathError(inQuotes(path_) + ": cannot read a link (" +
                                  std::strerror(errno) + ")");
        }
        target.resize(static_cast<std::size_t>(length));
        const fs::path next(target);
        std::deque<std::string> names = componentsOf(next);
        rest.insert(rest.begin(), names.begin(), names.end());
        if (next.is_absolute()) {
            restart();
        }
    }

    Resolution finish(const std::string& name, const struct stat* existing) {
        if (name == "..") {
            throw OutputPathError(inQuotes(path_) + " names a folder; " + option_ +
                                  " writes to a file");
        }
        if (existing != nullptr && !S_ISREG(existing->st_mode)) {
            throw OutputPathError(inQuotes(path_) + " is not a regular file; " + option_ +
                                  " writes only to those");
        }
        Resolution resolution{folder_, name, reached_.empty() ? "/" : reached_};
        folder_ = -1;  // handed over
        return resolution;
    }

    std::string path_;
    std::string option_;
    int folder_ = -1;
    std::string reached_;  // the folder's path, "" for the root
    int hops_ = 0;
};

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
mode_t modeFor(int folder, const std::string& name) {
    struct stat status {};
    if (fstatat(folder, name.c_str(), &status, 0) == 0) {
        return status.st_mode & 07777;
    }
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A name for the temporary file beside the target, made and opened exclusively in the folder:
// ".NAME.XXXXXX", or where that would pass the longest name a folder takes, ".zembrat.XXXXXX".
int temporaryIn(int folder, const std::string& name, std::string& made) {
    constexpr std::size_t kLongestName = NAME_MAX;
    const std::string stem =
        name.size() + 8 <= kLongestName ? "." + name + "." : std::string(".zembrat.");
    std::random_device seed;
    std::mt19937 random(seed());
    constexpr std::string_view kLetters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = stem;
        for (int i = 0; i < 6; ++i) {
            made += kLetters[pick(random)];
        }
        const int descriptor =
            openat(folder, made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor >= 0 || errno != EEXIST) {
            return descriptor;
        }
    }
    return -1;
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
    Resolution place = Resolver(path, option).resolve();
    folder_ = place.folder;
    name_ = place.name;
    folderPath_ = place.folderPath;
    target_ = (fs::path(folderPath_) / name_).string();
    descriptor_ = temporaryIn(folder_, name_, temporary_);
    if (descriptor_ < 0) {
        temporary_.clear();
        fail(errno);
    }
    remember(temporaryPath());
}

std::string OutputFile::temporaryPath() const {
    return (fs::path(folderPath_) / temporary_).string();
}

OutputFile::~OutputFile() {
    discard();
    if (folder_ >= 0) {
        close(folder_);
    }
}

void OutputFile::commit(std::string_view bytes) {
    if (isStandardOutput()) {
        writeAll(STDOUT_FILENO, bytes);
        return;
    }
    writeAll(descriptor_, bytes);
    // A full disk or a quota may only show when the data reach the disk.
    if (fchmod(descriptor_, modeFor(folder_, name_)) != 0 || fsync(descriptor_) != 0) {
        fail(errno);
    }
    const int closed = close(descriptor_);
    descriptor_ = -1;
    if (closed != 0) {
        fail(errno);
    }
    refuseMovedFolder();
    if (renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0) {
        fail(errno);
    }
    forget(temporaryPath());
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

// The results are put where the folder now is, which is where it was when the path was given
// unless it was moved meanwhile: then they would be hidden where nobody looks for them.
void OutputFile::refuseMovedFolder() {
    struct stat held {};
    struct stat named {};
    if (fstat(folder_, &held) != 0 || stat(folderPath_.c_str(), &named) != 0 ||
        held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
        discard();
        throw WriteError("cannot write " + inQuotes(path_) + ": its folder " +
                         inQuotes(folderPath_) + " was moved or removed during the run");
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
        unlinkat(folder_, temporary_.c_str(), 0);
        forget(temporaryPath());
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

void removeOnEndingSignal(const std::string& path) {
    remember(path);
}

void keepOnEndingSignal(const std::string& path) {
    forget(path);
}

std::span<const int> endingSignals() {
    // Read before any handler of ours is installed, so that an ignore is the one inherited.
    static const std::vector<int> handled = [] {
        std::vector<int> signals;
        for (const int signal : kEndingSignals) {
            struct sigaction inherited {};
            sigaction(signal, nullptr, &inherited);
            if (inherited.sa_handler != SIG_IGN) {
                signals.push_back(signal);
            }
        }
        return signals;
    }();
    return handled;
}

void removeTemporariesOnSignals() {
    slotsOwner = getpid();
    std::atexit(removeTemporariesAtExit);
    for (const int signal : endingSignals()) {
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
