#include "measure/vector_state.h"

namespace zembrat {

// Out of line on purpose: the call makes every vector register the caller's to save, so the
// compiler keeps nothing in them across it.
void clearUpperVectorState() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx) {
        asm volatile("vzeroupper" ::: "memory");
    }
#endif
}

}  // namespace zembrat
