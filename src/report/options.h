#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace zembrat {

struct ReportOptions {
    int rounds = 5;
    bool json = false;
    std::optional<std::string> pngPath;
    int zoom = 1;
    bool help = false;
    bool version = false;
};

// A command line the report cannot follow; what() says which part and why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The arguments after the program name. Throws UsageError.
ReportOptions parseOptions(std::span<const std::string> arguments);

extern const char* const kReportUsage;

}  // namespace zembrat
