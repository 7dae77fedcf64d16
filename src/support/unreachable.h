#pragma once

#include <stdexcept>

namespace zembrat {

// The end of a switch that names every enumerator: only a value outside its enumeration, which
// is a bug, gets here. The compiler's -Wswitch keeps the cases complete.
[[noreturn]] inline void unreachable() {
    throw std::logic_error("a value outside its enumeration");
}

}  // namespace zembrat
