#include "cli/output_file.h"

#include <filesystem>

namespace zembrat {

namespace {

void refuseSpecialFile(const std::string& path, const std::string& option) {
    if (path.empty()) {
        throw OutputPathError(option + " needs a file name");
    }
    const std::filesystem::file_status target = std::filesystem::status(path);
    if (std::filesystem::exists(target) && !std::filesystem::is_regular_file(target)) {
        throw OutputPathError("'" + path + "' is not a regular file; " + option +
                              " writes only to those");
    }
}

}  // namespace

OutputFile::OutputFile(const std::string& path, const std::string& option) : path_(path) {
    refuseSpecialFile(path, option);
    file_.setFileName(QString::fromStdString(path));
    if (!file_.open(QIODevice::WriteOnly)) {
        fail();
    }
}

void OutputFile::commit() {
    if (!file_.commit()) {
        fail();
    }
}

void OutputFile::commit(QByteArrayView bytes) {
    if (file_.write(bytes.data(), bytes.size()) != bytes.size()) {
        fail();
    }
    commit();
}

void OutputFile::fail() {
    throw WriteError("cannot write '" + path_ + "': " + file_.errorString().toStdString());
}

}  // namespace zembrat
