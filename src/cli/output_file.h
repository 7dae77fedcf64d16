#pragma once

#include <QSaveFile>
#include <stdexcept>
#include <string>

namespace zembrat {

// A write that failed: a full disk, a closed output, a folder that cannot be written.
class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A path that no output may be written to: empty, or naming something other than a file.
class OutputPathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that appears at its path only once it is whole: written beside it, then renamed over
// it. Opened before any run, so that a path that cannot be written fails at once.
class OutputFile {
public:
    // Throws OutputPathError for an empty path or a target that exists and is not a regular file
    // (the rename would replace a device, a FIFO or a folder), and WriteError when the file
    // cannot be opened. The option names the path in those messages.
    OutputFile(const std::string& path, const std::string& option);

    QIODevice& device() { return file_; }
    // Throws WriteError; nothing appears at the path then.
    void commit();
    // Writes the bytes and commits them. Throws WriteError.
    void commit(QByteArrayView bytes);

private:
    [[noreturn]] void fail();

    std::string path_;
    QSaveFile file_;
};

}  // namespace zembrat
