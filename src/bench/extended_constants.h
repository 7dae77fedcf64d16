#pragma once

#include "bench/extended.h"

namespace zembrat {

// The benchmark's extended constants by their bits, so that every architecture holds the very
// values the x87 unit makes of their decimal literals (a test checks the two agree there).

// The extended value nearest to 1 / 86400000: 1.157407407407407407398502769817875335181E-8.
inline constexpr ExtendedParts kDaysPerMillisecondParts{false, -27, 0xc6d750ebfa67b90d};
// The extended value nearest to 1 / 1.1574E-8: 86400552.9635389666509581729770.
inline constexpr ExtendedParts kElapsedToMsParts{false, 26, 0xa4cbc51ed54fabc6};
// 1e17, exactly.
inline constexpr ExtendedParts kExpansionScaleParts{false, 56, 0xb1a2bc2ec5000000};

}  // namespace zembrat
