#include "cli/session.h"

#include <system_error>

#include "cli/usage_error.h"

namespace zembrat {

namespace {

void pin(const std::optional<int>& cpu) {
    if (!cpu) {
        return;
    }
    try {
        pinToCpu(*cpu);
    } catch (const std::system_error& error) {
        throw UsageError("--cpu " + std::to_string(*cpu) + ": not a CPU this process may run on (" +
                         error.code().message() + ")");
    }
}

}  // namespace

Context settleMachine(const std::optional<int>& cpu, std::ostream& err) {
    pin(cpu);
    Context context = gatherContext(cpu);
    for (const std::string& warning : noiseWarnings(context)) {
        err << "zembrat-report: warning: " << warning << '\n';
    }
    return context;
}

std::optional<OutputFile> openIfAsked(const std::optional<std::string>& path,
                                      const std::string& option) {
    if (!path) {
        return std::nullopt;
    }
    return std::optional<OutputFile>(std::in_place, *path, option);
}

void writeOut(const std::string& text, std::ostream& out) {
    if (!(out << text).flush()) {
        throw WriteError("cannot write the results to standard output");
    }
}

void deliver(const std::string& text, std::optional<OutputFile>& file, std::ostream& out) {
    if (file) {
        file->commit(text);
    } else {
        writeOut(text, out);
    }
}

ProgressDisplay::ProgressDisplay(bool show, std::ostream& err) {
    if (show) {
        bar_.emplace(err);
    }
}

Progress ProgressDisplay::progress() {
    return [this](const ProgressState& state) {
        if (bar_) {
            bar_->show(state);
        }
    };
}

}  // namespace zembrat
