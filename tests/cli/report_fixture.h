#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/app.h"

namespace zembrat::testing {

// What a run of the report gave back.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Standard error less the warnings about a noisy machine, which depend on its load.
inline std::string withoutNoiseWarnings(const std::string& err) {
    std::istringstream lines(err);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("zembrat-report: warning: ", 0) != 0) {
            kept += line + '\n';
        }
    }
    return kept;
}

// The measuring commands measure in this process: in several, each would be this test program
// run again. Measuring processes are tested through the program itself.
inline std::vector<std::string> inOneProcess(std::vector<std::string> arguments) {
    if (std::ranges::find(arguments, "--processes") != arguments.end() ||
        (!arguments.empty() && arguments.front() == "compare")) {
        return arguments;
    }
    const bool named =
        !arguments.empty() && (arguments.front() == "run" || arguments.front() == "sweep");
    arguments.insert(arguments.begin() + (named ? 1 : 0), {"--processes", "1"});
    return arguments;
}

inline Outcome report(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = runReport(inOneProcess(arguments), out, err, false);
    return {status, out.str(), withoutNoiseWarnings(err.str())};
}

inline QJsonDocument parsed(const std::string& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return document;
}

// A report of one quick round, for the tests that only look at its shape.
inline std::vector<std::string> quick(std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), {"--rounds", "1", "--warmup", "0"});
    return inOneProcess(arguments);
}

class ReportFiles : public ::testing::Test {
protected:
    std::string path(const char* name) const {
        return QDir(folder.path()).filePath(QString::fromLatin1(name)).toStdString();
    }
    void write(const std::string& file, const QJsonObject& document) const {
        QFile out(QString::fromStdString(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(document).toJson());
    }

    QTemporaryDir folder;
};

inline QByteArray contentsOf(const std::string& path) {
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return file.readAll();
}

}  // namespace zembrat::testing
