#pragma once

namespace zembrat {

// Clears the upper halves of the vector registers where the CPU has them (x86-64 with AVX):
// code that leaves them dirty makes the next SSE code pay for it, so what ran before a timed
// piece would change its time. Nothing elsewhere.
void clearUpperVectorState();

}  // namespace zembrat
