// A module that cannot be taken, in one way each: built by another build (ZEMBRAT_MODULE_BUILD
// set otherwise), failing as it makes its entries (FAILS), or making one named for no module
// (STRAY).
#include <memory>
#include <stdexcept>

#include "primitives/library_module.h"

namespace zembrat {

std::vector<PrimitiveEntry> fixtureEntries() {
#if defined(FAILS)
    throw std::runtime_error("the library found no device to draw on");
#elif defined(STRAY)
    return {{{"elsewhere", PrimitiveKind::Library, "", {}},
             [](const RowPitch&) { return std::unique_ptr<LinePrimitive>(); }}};
#else
    return {};
#endif
}

}  // namespace zembrat

ZEMBRAT_LIBRARY_MODULE(zembrat::fixtureEntries);
