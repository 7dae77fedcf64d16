#pragma once

#include <stdexcept>

namespace zembrat {

// A drawing request the surface cannot honour, such as a row outside it.
class EInvalidGraphicOperation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The colour table could not be loaded into the surface. There is no system error code to
// report, so the message is the platform's text for that case.
class EWin32Error : public std::runtime_error {
public:
    EWin32Error() : std::runtime_error("A Win32 API function failed") {}
};

}  // namespace zembrat
