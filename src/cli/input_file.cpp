#include "cli/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/output_file.h"
#include "measure/printable.h"
#include "report/report_json.h"

namespace zembrat {

namespace {

std::string tooLarge() {
    return "more than " + std::to_string(kMaxInputBytes >> 20) + " MiB, which no report is";
}

[[noreturn]] void refuse(const std::string& path, const std::string& reason) {
    throw ReportFileError("cannot read " + inputName(path) + ": " + reason);
}

// A descriptor closed when it goes out of scope, however the reading ends.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() { close(descriptor_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

private:
    int descriptor_;
};

std::string readStandardInput(std::istream& in) {
    std::string bytes;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > kMaxInputBytes) {
            refuse(std::string(kStandardStream), tooLarge());
        }
    }
    if (in.bad()) {
        refuse(std::string(kStandardStream), "the read failed");
    }
    return bytes;
}

}  // namespace

std::string inputName(const std::string& path) {
    return path == kStandardStream ? "standard input" : "'" + printable(path) + "'";
}

std::string readInput(const std::string& path, std::istream& standardInput) {
    if (path == kStandardStream) {
        return readStandardInput(standardInput);
    }
    return readFile(path, kMaxInputBytes, tooLarge());
}

std::string readFile(const std::string& path, std::size_t maxBytes, const std::string& tooLarge) {
    // Opened without waiting (a FIFO would wait for a writer), by its bytes as the kernel
    // takes them, then looked at through the descriptor: what is checked is what is read.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        refuse(path, std::strerror(errno));
    }
    const Descriptor closed(descriptor);
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        refuse(path, std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        refuse(path, "not a regular file");
    }
    if (static_cast<std::size_t>(status.st_size) > maxBytes) {
        refuse(path, tooLarge);
    }
    // Read no more than the limit, whatever the file grew to since.
    std::string bytes;
    char buffer[65536];
    while (bytes.size() <= maxBytes) {
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            refuse(path, std::strerror(errno));
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    refuse(path, tooLarge);
}

}  // namespace zembrat
