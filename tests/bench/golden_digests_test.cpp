// What the benchmark computes, reduced to digests that every build must reproduce: with the
// x87 unit's arithmetic, and with the software one (ZEMBRAT_SOFT_EXTENDED, or a machine without
// x87). The digests were taken from the x87 unit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <random>
#include <string>

#include "bench/benchmark.h"
#include "bench/clock.h"
#include "bench/extended_constants.h"
#include "bench/result_text.h"

namespace zembrat {
namespace {

// FNV-1a, 64 bits.
class Digest {
public:
    // Each byte is mixed in before the multiplication, which wraps modulo 2^64, so the order of
    // bytes and of calls matters. Numbers go in as they lie in memory, which ties their digests to
    // the machine's byte order.
    void add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value_ = (value_ ^ bytes[i]) * 0x100000001b3ULL;
        }
    }
    void add(const std::string& text) {
        add(text.data(), text.size());
        // The line end keeps neighbouring texts apart: "1", "23" and "12", "3" would otherwise
        // give the same digest.
        add("\n", 1);
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

TEST(GoldenDigests, ClockReadings) {
    Digest digest;
    // 997 is prime and shares no factor with 86400000, so the samples do not keep falling on round
    // fractions of the day.
    for (std::int32_t ms = 0; ms < 86400000; ms += 997) {
        const double value = clockValue(ms);
        digest.add(&value, sizeof value);
    }
    // Adds the first and last milliseconds, which the stride misses, and the exact half and
    // quarter of the day.
    for (const std::int32_t ms : {1, 2, 3, 86399998, 86399999, 43200000, 21600000}) {
        const double value = clockValue(ms);
        digest.add(&value, sizeof value);
    }
    EXPECT_EQ(digest.value(), 0xc5d9860c49636a12ULL) << std::hex << digest.value();
}

// Rows the real method picks: every pixel of segments of many slopes.
TEST(GoldenDigests, RealMethodRows) {
    DrawingSurface surface;
    surface.setUp(kDesignedSurfaceWidth, kDesignedSurfaceHeight);
    const LineMethod draw = lineMethod(Method::Real);
    Digest digest;
    // The slopes run from 0 to 200 / 200 = 1, most of them with quotients that have no exact
    // binary form.
    for (int dy = 0; dy <= 200; dy += 1) {
        for (const int dx : {200, 400, 333, 250}) {
            if (dy > dx) {
                continue;
            }
            // Set up anew for each segment, so that the scan below finds the pixels of this line
            // alone.
            surface.setUp(kDesignedSurfaceWidth, kDesignedSurfaceHeight);
            draw(surface, TestSegment{10, 10, 10 + dx, 10 + dy});
            for (int x = 10; x <= 10 + dx; ++x) {
                for (int y = 10; y <= 10 + dy; ++y) {
                    if (surface.row(y)[x] != kBackgroundIndex) {
                        // Only the row goes in; the column is implied by the order of the scan,
                        // left to right. Swapping the two loops would change the digest.
                        digest.add(&y, sizeof y);
                    }
                }
            }
        }
    }
    EXPECT_EQ(digest.value(), 0x603992fdac35929eULL) << std::hex << digest.value();
}

// The texts of runs between clock readings from a fixed seed, the traditional one first.
TEST(GoldenDigests, RunTexts) {
    std::deque<std::int32_t> readings;
    DrawingSurface surface;
    surface.setUp(kDesignedSurfaceWidth, kDesignedSurfaceHeight);
    // front() needs a reading to be there, so the deque is refilled with a start and an end before
    // each run.
    Benchmark benchmark(surface, [&readings] {
        const std::int32_t reading = readings.front();
        readings.pop_front();
        return reading;
    });
    std::mt19937 random(5);
    std::uniform_int_distribution<std::int32_t> start(0, 86399999);
    std::uniform_int_distribution<std::int32_t> length(0, 5000);
    Digest digest;
    for (int i = 0; i < 300; ++i) {
        // Run 0 is traditional, and every fourth after it, so each digital run has a traditional
        // time to be compared with.
        const Method method = i % 4 == 0 ? Method::Traditional : Method::Digital;
        const std::int32_t from = start(random);
        // An end past midnight wraps: a start of 86399000 and a length of 3000 give an end of
        // 2000.
        readings = {from, (from + length(random)) % 86400000};
        const RunTexts texts = runTexts(method, benchmark.run(method, true));
        digest.add(texts.milliseconds);
        // A traditional run has no ratio; the dash holds its place in the digest.
        digest.add(texts.ratio.value_or("-"));
    }
    EXPECT_EQ(digest.value(), 0x0402af88c3da337cULL) << std::hex << digest.value();
}

// Ratio texts of quotients below 10^12, where every build must agree.
TEST(GoldenDigests, RatioTexts) {
    std::mt19937_64 random(11);
    Digest digest;
    for (int i = 0; i < 200000; ++i) {
        // The remainder of the raw engine output gives the same operands with every standard
        // library, since the standard fixes the engine's sequence. Adding 1 keeps the denominator
        // off zero.
        const auto numerator = static_cast<std::int64_t>(random() % 1000000000000ULL) + 1;
        const auto denominator = static_cast<std::int64_t>(random() % 100000) + 1;
        digest.add(ratioText(extended(numerator) / extended(denominator)));
    }
    EXPECT_EQ(digest.value(), 0x095b4b7d11b8cd75ULL) << std::hex << digest.value();
}

TEST(ExtendedConstants, AreTheUnitsOwnValuesOfTheirLiterals) {
#ifdef ZEMBRAT_X87_EXTENDED
    // The constants are stored as parts and rebuilt by extendedOf(); on the x87 unit the
    // compiler's own long double literals tell whether the parts are right to the last bit.
    EXPECT_EQ(extendedOf(kDaysPerMillisecondParts), 1.157407407407407407398502769817875335181E-8L);
    EXPECT_EQ(extendedOf(kElapsedToMsParts), 86400552.9635389666509581729770L);
    EXPECT_EQ(extendedOf(kExpansionScaleParts), 1e17L);
#else
    GTEST_SKIP() << "no x87 unit to hold them to";
#endif
}

}  // namespace
}  // namespace zembrat
