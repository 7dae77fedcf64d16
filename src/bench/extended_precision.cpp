#include "bench/extended_precision.h"

// The extended arithmetic must be exact as written: fast-math may reorder and approximate it.
#ifdef __FAST_MATH__
#error "the benchmark core is not to be built with fast-math"
#endif

namespace zembrat {

bool x87PrecisionIsExtended() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned short control = 0;
    asm volatile("fnstcw %0" : "=m"(control));
    constexpr unsigned kPrecisionShift = 8;
    constexpr unsigned kExtended = 3;  // 64-bit significands
    return ((control >> kPrecisionShift) & 3U) == kExtended;
#else
    return true;
#endif
}

}  // namespace zembrat
