#include "primitives/entry_files.h"
#include "primitives/line_primitive.h"

namespace zembrat {

std::vector<PrimitiveEntry> availablePrimitives() {
    std::vector<PrimitiveEntry> all;
    for (const auto entries : kEntryFiles) {
        for (PrimitiveEntry& entry : entries()) {
            all.push_back(std::move(entry));
        }
    }
    return all;
}

std::vector<std::string> primitiveNames() {
    std::vector<std::string> names;
    for (const PrimitiveEntry& entry : availablePrimitives()) {
        names.push_back(entry.info.name);
    }
    return names;
}

}  // namespace zembrat
