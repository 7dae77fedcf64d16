#include "bench/extended_precision.h"

#include <gtest/gtest.h>

namespace zembrat {
namespace {

#if defined(__x86_64__) || defined(__i386__)
// Sets the x87 precision control for the scope, as a library might, and puts it back.
class PrecisionControl {
public:
    explicit PrecisionControl(unsigned precision) {
        asm volatile("fnstcw %0" : "=m"(saved_));
        unsigned short lowered = static_cast<unsigned short>((saved_ & ~0x300U) | (precision << 8));
        asm volatile("fldcw %0" : : "m"(lowered));
    }
    ~PrecisionControl() { asm volatile("fldcw %0" : : "m"(saved_)); }
    PrecisionControl(const PrecisionControl&) = delete;
    PrecisionControl& operator=(const PrecisionControl&) = delete;

private:
    unsigned short saved_ = 0;
};

TEST(ExtendedPrecision, IsSeenLoweredAndRestored) {
    EXPECT_TRUE(x87PrecisionIsExtended());
    {
        const PrecisionControl doublePrecision(2);  // 53-bit significands
        EXPECT_FALSE(x87PrecisionIsExtended());
    }
    {
        const PrecisionControl singlePrecision(0);
        EXPECT_FALSE(x87PrecisionIsExtended());
    }
    EXPECT_TRUE(x87PrecisionIsExtended());
}
#endif

}  // namespace
}  // namespace zembrat
