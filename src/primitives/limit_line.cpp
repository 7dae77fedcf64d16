// The floor of the lab: a segment's pixels written with the fewest stores that set them, worked
// out when the segment is first seen, so that drawing it is stores and nothing else. What any
// exact line must at least do: of a dashed line only the dashes, of a clipped one only the part
// inside the raster, which the plan holds and the drawing never sees.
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

namespace zembrat {

namespace {

constexpr std::uint8_t kInk = 255;

// The store widths, widest first. A run along a row of length n, w <= n < 2w, takes two
// overlapping stores of w bytes (one where n = w); a run of 16 or more takes 16-byte stores, the
// last overlapping the one before it. A step down a column is a byte.
constexpr std::array<int, 5> kStoreWidths{16, 8, 4, 2, 1};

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
    PlannedSet(const Raster8& raster, std::span<const Segment> segments,
               const std::vector<int>& dashes)
        : segments_(segments.begin(), segments.end()) {
        for (const Segment& segment : segments) {
            plans_.push_back(planOf(raster, segment, dashes));
        }
    }

    bool plans(std::span<const Segment> segments) const {
        return std::ranges::equal(segments, segments_);
    }
    std::size_t size() const { return plans_.size(); }

    void draw(std::uint8_t* pixels, std::size_t index) const {
        const StorePlan& plan = plans_[index];
        const std::uint32_t* offset = offsets_.data() + plan.begin;
        storeAll<16>(pixels, offset, plan.counts[0]);
        storeAll<8>(pixels, offset, plan.counts[1]);
        storeAll<4>(pixels, offset, plan.counts[2]);
        storeAll<2>(pixels, offset, plan.counts[3]);
        storeAll<1>(pixels, offset, plan.counts[4]);
    }

private:
    template <int Width>
    static void storeAll(std::uint8_t* pixels, const std::uint32_t*& offset, std::uint32_t count) {
        std::uint8_t block[Width];
        std::memset(block, kInk, Width);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::memcpy(pixels + *offset++, block, Width);
        }
    }

    StorePlan planOf(const Raster8& raster, const Segment& segment,
                     const std::vector<int>& dashes) {
        std::array<std::vector<std::uint32_t>, kStoreWidths.size()> byWidth;
        const auto store = [&byWidth, &raster](std::size_t width, const std::uint8_t* at) {
            byWidth[width].push_back(static_cast<std::uint32_t>(at - raster.pixels));
        };
        // A run along a row, as few stores as cover it.
        const auto storeRow = [&store](const std::uint8_t* first, int length) {
            std::size_t width = 0;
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
        forEachRun(raster, segment, [&](std::uint8_t* first, int length, auto step) {
            if (step != 1) {
                for (int i = 0; i < length; ++i) {
                    if (onDash(first + i * step)) {
                        store(kStoreWidths.size() - 1, first + i * step);
                    }
                }
                return;
            }
            // The run's pieces on a dash, each as a run of its own.
            for (int i = 0; i < length;) {
                int end = i;
                while (end < length && onDash(first + end)) {
                    ++end;
                }
                if (end > i) {
                    storeRow(first + i, end - i);
                }
                i = end + 1;
            }
        });
        StorePlan plan{.begin = offsets_.size()};
        for (std::size_t width = 0; width < kStoreWidths.size(); ++width) {
            plan.counts[width] = static_cast<std::uint32_t>(byWidth[width].size());
            offsets_.insert(offsets_.end(), byWidth[width].begin(), byWidth[width].end());
        }
        return plan;
    }

    std::vector<Segment> segments_;
    std::vector<std::uint32_t> offsets_;
    std::vector<StorePlan> plans_;
};

class LimitPrimitive : public GreyRasterPrimitive {
public:
    using GreyRasterPrimitive::GreyRasterPrimitive;

    // One line, as the accuracy check and the pictures draw it: planned and drawn, not kept.
    void draw(const Segment& segment, const Stroke& stroke) override {
        PlannedSet(raster(), std::span(&segment, 1), stroke.dashes).draw(raster().pixels, 0);
    }

    void drawRepeatedly(const Segment& segment, const Stroke& stroke, int repetitions) override {
        const PlannedSet& planned = plannedSegment(segment, stroke.dashes);
        std::uint8_t* const pixels = raster().pixels;
        for (int i = 0; i < repetitions; ++i) {
            planned.draw(pixels, 0);
        }
    }

    void drawCycling(std::span<const Segment> segments, const Stroke& stroke, int lines) override {
        const PlannedSet& planned = plannedSet(segments, stroke.dashes);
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
                                                       const std::vector<int>& dashes) {
        const std::pair key{std::array{segment.x1, segment.y1, segment.x2, segment.y2}, dashes};
        auto found = segments_.find(key);
        if (found == segments_.end()) {
            found = segments_.try_emplace(key, raster(), std::span(&segment, 1), dashes).first;
        }
        return found->second;
    }

    // A set is found by where it lies, and checked against its segments: a comparison a
    // batch, not a line, where planning would be a search a line.
    [[gnu::noinline]] const PlannedSet& plannedSet(std::span<const Segment> segments,
                                                   const std::vector<int>& dashes) {
        const std::tuple key{segments.data(), segments.size(), dashes};
        auto found = sets_.find(key);
        if (found == sets_.end() || !found->second.plans(segments)) {
            found = sets_.insert_or_assign(key, PlannedSet(raster(), segments, dashes)).first;
        }
        return found->second;
    }

    std::map<std::pair<std::array<int, 4>, std::vector<int>>, PlannedSet> segments_;
    std::map<std::tuple<const Segment*, std::size_t, std::vector<int>>, PlannedSet> sets_;
};

}  // namespace

std::vector<PrimitiveEntry> limitEntries() {
    return {{{"limit", PrimitiveKind::Yardstick, "", {.dashes = true, .clips = true}},
             [](const RowPitch& pitch) { return std::make_unique<LimitPrimitive>(pitch); }}};
}

}  // namespace zembrat
