#pragma once

namespace zembrat {

// Whether the x87 unit rounds to 64-bit significands, as the six-byte real's conversions, the
// real method and the result texts assume. It starts so, but a library loaded later may lower
// it (some graphics drivers set 53 bits). True where the arithmetic is not x87's.
bool x87PrecisionIsExtended();

// What to say when it is not.
inline constexpr const char* kLoweredPrecisionMessage =
    "the x87 unit's precision control is not 64 bits (a library lowered it): the real method "
    "and the result texts would be computed wrongly";

}  // namespace zembrat
