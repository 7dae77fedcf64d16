#include "measure/meter.h"

#include <chrono>

#include "support/unreachable.h"

namespace zembrat {

std::optional<Meter> Meter::of(Counter counter, bool normalise) {
    if (counter == Counter::Instructions) {
        return normalise ? std::nullopt : std::optional(Meter(Unit::Instructions));
    }
    return Meter(normalise ? Unit::ReferenceUnits : Unit::Nanoseconds);
}

Counter Meter::counter() const {
    return unit_ == Unit::Instructions ? Counter::Instructions : Counter::Time;
}

const char* Meter::label() const {
    switch (unit_) {
        case Unit::Nanoseconds:
            return "ns";
        case Unit::ReferenceUnits:
            return "ref";
        case Unit::Instructions:
            return "instructions";
    }
    unreachable();
}

std::string Meter::key(std::string_view name) const {
    return std::string(name) + '_' + label();
}

double Meter::take(const std::function<void()>& batch) const {
    if (!varies()) {
        return countInstructions(batch);
    }
    const auto start = std::chrono::steady_clock::now();
    batch();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace zembrat
