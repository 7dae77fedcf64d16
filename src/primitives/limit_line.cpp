// The floor of the lab: a segment's pixels written with the fewest stores that set them, worked
// out when the segment is first seen, so that drawing it is stores and nothing else. What any
// exact line must at least do: of a dashed line only the dashes, of a clipped one only the part
// inside the raster, of a wide one its spans, which the plan holds and the drawing never sees.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "primitives/entry_files.h"
#include "primitives/grey_raster.h"
#include "primitives/run_slice.h"
#include "primitives/wide_spans.h"

namespace zembrat {

namespace {

constexpr std::uint8_t kInk = 255;

// The store widths, widest first. A run along a row of length n, w <= n < 2w, takes two
// overlapping stores of w bytes (one where n = w); a run of the widest store or more takes
// stores of that width, the last overlapping the one before it. A step down a column is a byte.
// The widest is 32 bytes where the CPU has AVX2, and 16 otherwise.
constexpr std::array<int, 6> kStoreWidths{32, 16, 8, 4, 2, 1};

// The first of the store widths this CPU offers: asked once, when the entry is made.
std::size_t widestStoreHere() {
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("avx2") ? 0 : 1;
#else
    return 1;
#endif
}

// One segment's stores, grouped by width so that drawing is a loop a width with no choice
// inside: offsets from the raster's first byte, in a set's shared list, from begin on.
struct StorePlan {
    std::size_t begin = 0;
    std::array<std::uint32_t, kStoreWidths.size()> counts{};
};

// The plans of a set of segments, their offsets in one list in the order they are drawn, so
// that the stores' addresses stream in as the hardware prefetches them.
class PlannedSet {
public:
    PlannedSet(const Raster8& raster, std::span<const Segment> segments, const Stroke& stroke,
               std::size_t widestStore)
        : widestStore_(widestStore), segments_(segments.begin(), segments.end()) {
        for (const Segment& segment : segments) {
            plans_.push_back(planOf(raster, segment, stroke));
        }
    }

    bool plans(std::span<const Segment> segments) const {
        return std::ranges::equal(segments, segments_);
    }
    std::size_t size() const { return plans_.size(); }

    void draw(std::uint8_t* pixels, std::size_t index) const {
        const StorePlan& plan = plans_[index];
        const std::uint32_t* offset = offsets_.data() + plan.begin;
        if (plan.counts[0] != 0) {  // planned only where the CPU has them
            offset = store32All(pixels, offset, plan.counts[0]);
        }
        offset = storeAll<16>(pixels, offset, plan.counts[1]);
        offset = storeAll<8>(pixels, offset, plan.counts[2]);
        offset = storeAll<4>(pixels, offset, plan.counts[3]);
        offset = storeAll<2>(pixels, offset, plan.counts[4]);
        storeAll<1>(pixels, offset, plan.counts[5]);
    }

private:
    // Each returns the offsets it did not take. (The offsets pass by value: through a
    // reference, every byte stored might alias the pointer, and it would go to memory a store.)
    // The ink, a constant: a block on the stack would be read again at every store, which might
    // have written it.
    template <int Width>
    static constexpr std::array<std::uint8_t, Width> kInkBlock = [] {
        std::array<std::uint8_t, Width> block{};
        block.fill(kInk);
        return block;
    }();

    template <int Width>
    static const std::uint32_t* storeAll(std::uint8_t* pixels, const std::uint32_t* offset,
                                         std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) {
            std::memcpy(pixels + *offset++, kInkBlock<Width>.data(), Width);
        }
        return offset;
    }

#if defined(__x86_64__) || defined(__i386__)
    [[gnu::target("avx2")]] static const std::uint32_t* store32All(std::uint8_t* pixels,
                                                                   const std::uint32_t* offset,
                                                                   std::uint32_t count) {
        const __m256i ink = _mm256_set1_epi8(static_cast<char>(kInk));
        for (std::uint32_t i = 0; i < count; ++i) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + *offset++), ink);
        }
        return offset;
    }
#else
    static const std::uint32_t* store32All(std::uint8_t* pixels, const std::uint32_t* offset,
                                           std::uint32_t count) {
        return storeAll<32>(pixels, offset, count);
    }
#endif

    StorePlan planOf(const Raster8& raster, const Segment& segment, const Stroke& stroke) {
        const std::vector<int>& dashes = stroke.dashes;
        std::array<std::vector<std::uint32_t>, kStoreWidths.size()> byWidth;
        const auto store = [&byWidth, &raster](std::size_t width, const std::uint8_t* at) {
            byWidth[width].push_back(static_cast<std::uint32_t>(at - raster.pixels));
        };
        // A run along a row, as few stores as cover it.
        const auto storeRow = [&store, this](const std::uint8_t* first, int length) {
            std::size_t width = widestStore_;
            while (kStoreWidths[width] > length) {
                ++width;
            }
            const int bytes = kStoreWidths[width];
            for (int at = 0; at < length - bytes; at += bytes) {
                store(width, first + at);
            }
            store(width, first + length - bytes);
        };
        const bool steep = std::abs(segment.y2 - segment.y1) > std::abs(segment.x2 - segment.x1);
        // Whether the pixel lies on a dash: its step from the start along the major axis.
        const auto onDash = [&](const std::uint8_t* pixel) {
            const std::ptrdiff_t offset = pixel - raster.pixels;
            const std::ptrdiff_t along = steep ? offset / raster.stride : offset % raster.stride;
            return dashes.empty() ||
                   onADash(static_cast<int>(std::abs(along - (steep ? segment.y1 : segment.x1))),
                           dashes);
        };
        // The pieces of a run along a row that lie on a dash, each as a run of its own.
        const auto storeDashes = [&storeRow](std::uint8_t* first, int length, auto onADash) {
            for (int i = 0; i < length;) {
                int end = i;
                while (end < length && onADash(end)) {
                    ++end;
                }
                if (end > i) {
                    storeRow(first + i, end - i);
                }
                i = end + 1;
            }
        };
        if (stroke.isWide()) {
            const wide::Int dx = segment.x2 - segment.x1;
            const wide::Int dy = segment.y2 - segment.y1;
            const wide::Int major = std::max(std::abs(dx), std::abs(dy));
            const wide::Int lengthSquared = dx * dx + dy * dy;
            wide::forEachWideSpan(
                raster, segment, stroke.width,
                [&](std::uint8_t* row, wide::Int v, wide::Int from, wide::Int to) {
                    // A pixel is on a dash where its foot on the segment is, counted in steps
                    // along the major axis as a thin line's pixels are: the nearest step.
                    const auto footOnADash = [&](int i) {
                        const wide::Int along = (from + i) * dx + v * dy;
                        return dashes.empty() ||
                               onADash(static_cast<int>((2 * along * major + lengthSquared) /
                                                        (2 * lengthSquared)),
                                       dashes);
                    };
                    storeDashes(row + segment.x1 + from, static_cast<int>(to - from + 1),
                                footOnADash);
                });
            return kept(byWidth);
        }
        forEachRun(raster, segment, [&](std::uint8_t* first, int length, auto step) {
            if (step != 1) {
                for (int i = 0; i < length; ++i) {
                    if (onDash(first + i * step)) {
                        store(kStoreWidths.size() - 1, first + i * step);
                    }
                }
                return;
            }
            storeDashes(first, length, [&](int i) { return onDash(first + i); });
        });
        return kept(byWidth);
    }

    // A segment's stores, width by width, kept at the end of the set's list.
    StorePlan kept(const std::array<std::vector<std::uint32_t>, kStoreWidths.size()>& byWidth) {
        StorePlan plan{.begin = offsets_.size()};
        for (std::size_t width = 0; width < kStoreWidths.size(); ++width) {
            plan.counts[width] = static_cast<std::uint32_t>(byWidth[width].size());
            offsets_.insert(offsets_.end(), byWidth[width].begin(), byWidth[width].end());
        }
        return plan;
    }

    std::size_t widestStore_;  // among the store widths
    std::vector<Segment> segments_;
    std::vector<std::uint32_t> offsets_;
    std::vector<StorePlan> plans_;
};

class LimitPrimitive : public GreyRasterPrimitive {
public:
    using GreyRasterPrimitive::GreyRasterPrimitive;

    // One line, as the accuracy check and the pictures draw it: planned and drawn, not kept.
    void draw(const Segment& segment, const Stroke& stroke) override {
        PlannedSet(raster(), std::span(&segment, 1), stroke, widestStore_).draw(raster().pixels, 0);
    }

    void drawRepeatedly(const Segment& segment, const Stroke& stroke, int repetitions) override {
        const PlannedSet& planned = plannedSegment(segment, stroke);
        std::uint8_t* const pixels = raster().pixels;
        for (int i = 0; i < repetitions; ++i) {
            planned.draw(pixels, 0);
        }
    }

    void drawCycling(std::span<const Segment> segments, const Stroke& stroke, int lines) override {
        const PlannedSet& planned = plannedSet(segments, stroke);
        std::uint8_t* const pixels = raster().pixels;
        for (int i = 0; i < lines; ++i) {
            planned.draw(pixels, static_cast<std::size_t>(i) % planned.size());
        }
    }

    // A path is a set of segments drawn once each, planned once and kept as any set is.
    void drawPath(std::span<const Segment> path, const Stroke& stroke) override {
        drawCycling(path, stroke, static_cast<int>(path.size()));
    }

private:
    // Every segment and set is planned once and kept: the lab interleaves its batches, and
    // planning again at each one would put the planning inside the timed lines. The searches
    // run once a batch and stay out of line, so that the drawing loops' code is laid out as
    // if they were not there.
    [[gnu::noinline]] const PlannedSet& plannedSegment(const Segment& segment,
                                                       const Stroke& stroke) {
        const std::pair key{std::array{segment.x1, segment.y1, segment.x2, segment.y2},
                            strokeKey(stroke)};
        auto found = segments_.find(key);
        if (found == segments_.end()) {
            found =
                segments_.try_emplace(key, raster(), std::span(&segment, 1), stroke, widestStore_)
                    .first;
        }
        return found->second;
    }

    // A set is found by where it lies, and checked against its segments: a comparison a
    // batch, not a line, where planning would be a search a line.
    [[gnu::noinline]] const PlannedSet& plannedSet(std::span<const Segment> segments,
                                                   const Stroke& stroke) {
        const std::tuple key{segments.data(), segments.size(), strokeKey(stroke)};
        auto found = sets_.find(key);
        if (found == sets_.end() || !found->second.plans(segments)) {
            found =
                sets_.insert_or_assign(key, PlannedSet(raster(), segments, stroke, widestStore_))
                    .first;
        }
        return found->second;
    }

    // What of a stroke this entry draws by: its width, drawn as a wide line or not, its dashes.
    using StrokeKey = std::tuple<int, bool, std::vector<int>>;
    static StrokeKey strokeKey(const Stroke& stroke) {
        return {stroke.width, stroke.wideLine, stroke.dashes};
    }

    const std::size_t widestStore_ = widestStoreHere();
    std::map<std::pair<std::array<int, 4>, StrokeKey>, PlannedSet> segments_;
    std::map<std::tuple<const Segment*, std::size_t, StrokeKey>, PlannedSet> sets_;
};

}  // namespace

std::vector<PrimitiveEntry> limitEntries() {
    // Any width, but for butt ends only: a library's caps and joins are shapes of its own.
    return {{{"limit",
              PrimitiveKind::Yardstick,
              "",
              {.widestStroke = kAnyWidth, .dashes = true, .clips = true}},
             [](const RowPitch& pitch) { return std::make_unique<LimitPrimitive>(pitch); }}};
}

}  // namespace zembrat
