// Someone's own line, loaded at run time through the C interface of <zembrat/line_plugin.h>.
#include "primitives/plugin_line.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zembrat/line_plugin.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "primitives/shared_object.h"

namespace zembrat {

namespace {

constexpr std::uint8_t kInk = 255;

// The loaded library, closed when the last entry and primitive made from it are gone.
using Library = std::shared_ptr<void>;

// The raster's bytes between two zones that may not be touched, each the larger of 256 KiB and
// sixteen rows: a plugin that writes past either end of the raster, by a row's slip or an
// offset gone wrong, stops with SIGSEGV instead of quietly changing other memory.
class GuardedRaster {
public:
    explicit GuardedRaster(int stride)
        : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))),
          guard_(
              roundedUp(std::max<std::size_t>(256 * 1024, 16 * static_cast<std::size_t>(stride)))),
          bytes_(roundedUp(static_cast<std::size_t>(stride) * LinePrimitive::kHeight)) {
        void* whole = mmap(nullptr, wholeSize(), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (whole == MAP_FAILED) {
            throw std::bad_alloc();
        }
        whole_ = static_cast<std::uint8_t*>(whole);
        if (mprotect(whole_ + guard_, bytes_, PROT_READ | PROT_WRITE) != 0) {
            munmap(whole_, wholeSize());
            throw std::bad_alloc();
        }
    }
    ~GuardedRaster() { munmap(whole_, wholeSize()); }
    GuardedRaster(const GuardedRaster&) = delete;
    GuardedRaster& operator=(const GuardedRaster&) = delete;

    std::uint8_t* pixels() const { return whole_ + guard_; }

private:
    std::size_t roundedUp(std::size_t size) const { return (size + page_ - 1) / page_ * page_; }
    std::size_t wholeSize() const { return bytes_ + 2 * guard_; }

    std::size_t page_;
    std::size_t guard_;
    std::size_t bytes_;
    std::uint8_t* whole_ = nullptr;
};

// While it lives, standard output is standard error's where it carries results: the plugin's
// code runs meanwhile, and whatever it prints must not be taken for them; and the standard
// streams, which that code may have closed, are the program's again when it ends. Outside timing
// only; where standard output is free, it costs nothing.
class StandardStreamsKept {
public:
    explicit StandardStreamsKept(StandardOutput standardOutput) {
        if (standardOutput != StandardOutput::Results) {
            return;
        }
        std::fflush(nullptr);
        for (int stream = 0; stream < kStreams; ++stream) {
            saved_[static_cast<std::size_t>(stream)] = fcntl(stream, F_DUPFD_CLOEXEC, kStreams);
        }
        dup2(STDERR_FILENO, STDOUT_FILENO);
    }
    ~StandardStreamsKept() {
        std::fflush(nullptr);
        for (int stream = 0; stream < kStreams; ++stream) {
            if (const int saved = saved_[static_cast<std::size_t>(stream)]; saved >= 0) {
                dup2(saved, stream);
                close(saved);
            }
        }
    }
    StandardStreamsKept(const StandardStreamsKept&) = delete;
    StandardStreamsKept& operator=(const StandardStreamsKept&) = delete;

private:
    static constexpr int kStreams = 3;
    std::array<int, kStreams> saved_{-1, -1, -1};
};

// What the lab calls of a plugin, read only as far as its ABI reaches: a plugin of ABI 1 has
// no draw_path, and its struct may end before one.
struct PluginCalls {
    std::uint32_t flags;
    void* (*create)(const zembrat_raster* raster);
    void (*destroy)(void* state);
    void (*draw)(void* state, const zembrat_raster* raster, int32_t x0, int32_t y0, int32_t x1,
                 int32_t y1, uint8_t value);
    void (*drawPath)(void* state, const zembrat_raster* raster, const zembrat_point* points,
                     int32_t count, const zembrat_stroke* stroke);

    bool rgba() const { return (flags & ZEMBRAT_RGBA) != 0; }
};

PluginCalls callsOf(const zembrat_line_plugin& plugin) {
    return {plugin.flags, plugin.create, plugin.destroy, plugin.draw,
            plugin.abi >= 2 ? plugin.draw_path : nullptr};
}

// Black ink, a plugin's raster white where it is RGBA, its bytes 0 where it is grey: either way
// the coverage is how far a pixel is from the background.
class PluginPrimitive : public LinePrimitive {
public:
    PluginPrimitive(Library library, const PluginCalls& plugin, StandardOutput standardOutput,
                    const RowPitch& pitch)
        : library_(std::move(library)),
          plugin_(plugin),
          standardOutput_(standardOutput),
          pixels_(pitch.bytesFor(pixelBytes())),
          raster_{pixels_.pixels(), kWidth, kHeight, pitch.bytesFor(pixelBytes()),
                  plugin.rgba() ? ZEMBRAT_RGBA8888 : ZEMBRAT_GREY8} {
        clear();
        const StandardStreamsKept aside(standardOutput_);
        state_ = plugin_.create != nullptr ? plugin_.create(&raster_) : nullptr;
    }
    ~PluginPrimitive() override {
        if (plugin_.destroy != nullptr) {
            const StandardStreamsKept aside(standardOutput_);
            plugin_.destroy(state_);
        }
    }
    PluginPrimitive(const PluginPrimitive&) = delete;
    PluginPrimitive& operator=(const PluginPrimitive&) = delete;

    void draw(const Segment& s, const Stroke& stroke) override {
        const StandardStreamsKept aside(standardOutput_);
        if (plugin_.drawPath == nullptr) {
            plugin_.draw(state_, &raster_, s.x1, s.y1, s.x2, s.y2, kInk);
            return;
        }
        const std::array<zembrat_point, 2> ends{centreOf(s.x1, s.y1), centreOf(s.x2, s.y2)};
        const zembrat_stroke asked = strokeOf(stroke);
        plugin_.drawPath(state_, &raster_, ends.data(), 2, &asked);
    }

    // Whole, with one call, where the plugin draws paths.
    void drawPath(std::span<const Segment> path, const Stroke& stroke) override {
        if (plugin_.drawPath == nullptr) {
            LinePrimitive::drawPath(path, stroke);
            return;
        }
        const StandardStreamsKept aside(standardOutput_);
        pathVertices(path, vertices_, centreOf);
        const zembrat_stroke asked = strokeOf(stroke);
        plugin_.drawPath(state_, &raster_, vertices_.data(), static_cast<int32_t>(vertices_.size()),
                         &asked);
    }

    void clear() override { std::memset(raster_.pixels, plugin_.rgba() ? 0xFF : 0, rasterBytes()); }

    Coverage coverage() const override {
        if (plugin_.rgba()) {
            return coverageOfInkOnWhite(raster_.pixels, raster_.stride);
        }
        Coverage coverage{kWidth, kHeight, {}};
        for (int y = 0; y < kHeight; ++y) {
            const std::uint8_t* row = raster_.pixels + std::ptrdiff_t{y} * raster_.stride;
            coverage.values.insert(coverage.values.end(), row, row + kWidth);
        }
        return coverage;
    }

    std::optional<int> pitchBytes() const override { return raster_.stride; }

private:
    int pixelBytes() const { return plugin_.rgba() ? 4 : 1; }
    std::size_t rasterBytes() const { return static_cast<std::size_t>(raster_.stride) * kHeight; }

    static zembrat_point centreOf(int x, int y) {
        return {static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F};
    }

    // The lab's stroke as the plugin takes it: black, full on a grey raster.
    static zembrat_stroke strokeOf(const Stroke& stroke) {
        constexpr std::array<int32_t, 3> kJoins{ZEMBRAT_JOIN_MITER, ZEMBRAT_JOIN_ROUND,
                                                ZEMBRAT_JOIN_BEVEL};
        return {.width = stroke.isWide() ? static_cast<float>(stroke.width) : 1.0F,
                .r = 0,
                .g = 0,
                .b = 0,
                .a = kInk,
                .join = kJoins[static_cast<std::size_t>(stroke.join.value_or(Join::Miter))],
                .antialiased = stroke.antialiased ? 1 : 0};
    }

    Library library_;
    PluginCalls plugin_;
    StandardOutput standardOutput_;
    GuardedRaster pixels_;
    zembrat_raster raster_;
    std::vector<zembrat_point> vertices_;
    void* state_ = nullptr;
};

// dlopen searches the library path for a bare name; a file named on the command line is meant.
std::string asFile(const std::string& path) {
    return path.find('/') == std::string::npos ? "./" + path : path;
}

// The flags each ABI knows, from 1.
constexpr std::array<std::uint32_t, 2> kKnownFlags{
    ZEMBRAT_ALL_DIRECTIONS | ZEMBRAT_COVERAGE,
    ZEMBRAT_ALL_DIRECTIONS | ZEMBRAT_COVERAGE | ZEMBRAT_WIDE | ZEMBRAT_RGBA};
constexpr std::size_t kLongestVersion = 64;

// A version the lab shows in its tables, documents and terminal as it is: printable ASCII
// (no escape, no newline), and short.
bool versionIsWellFormed(std::string_view version) {
    return version.size() <= kLongestVersion &&
           std::ranges::all_of(version, [](char c) { return c >= ' ' && c <= '~'; });
}

const zembrat_line_plugin& checkedPlugin(const std::string& path, void* library) {
    using Entry = const zembrat_line_plugin* (*)();
    void* symbol = dlsym(library, "zembrat_line_plugin_entry");
    if (symbol == nullptr) {
        throw PluginError("--plugin '" + path + "': no zembrat_line_plugin_entry in it");
    }
    const zembrat_line_plugin* plugin = reinterpret_cast<Entry>(symbol)();
    if (plugin == nullptr) {
        throw PluginError("--plugin '" + path + "': zembrat_line_plugin_entry gave no plugin");
    }
    if (plugin->abi < 1 || plugin->abi > ZEMBRAT_LINE_PLUGIN_ABI) {
        throw PluginError("--plugin '" + path + "': built for ABI " + std::to_string(plugin->abi) +
                          "; this lab takes ABI 1 to " + std::to_string(ZEMBRAT_LINE_PLUGIN_ABI));
    }
    const PluginCalls calls = callsOf(*plugin);
    if (plugin->name == nullptr || !pluginNameIsWellFormed(plugin->name)) {
        throw PluginError("--plugin '" + path +
                          "': its name must be lower-case letters, digits and '-'");
    }
    if (calls.draw == nullptr && calls.drawPath == nullptr) {
        throw PluginError("--plugin '" + path + "': " + plugin->name + " has no draw function");
    }
    if (plugin->version != nullptr && !versionIsWellFormed(plugin->version)) {
        throw PluginError("--plugin '" + path + "': " + plugin->name +
                          "'s version must be at most " + std::to_string(kLongestVersion) +
                          " printable characters");
    }
    if (const std::uint32_t unknown = plugin->flags & ~kKnownFlags[plugin->abi - 1]; unknown != 0) {
        throw PluginError("--plugin '" + path + "': " + plugin->name + " sets flags " +
                          std::to_string(unknown) + " that ABI " + std::to_string(plugin->abi) +
                          " does not know");
    }
    if ((plugin->flags & (ZEMBRAT_WIDE | ZEMBRAT_RGBA)) != 0 && calls.drawPath == nullptr) {
        throw PluginError("--plugin '" + path + "': " + plugin->name +
                          " sets ZEMBRAT_WIDE or ZEMBRAT_RGBA, which draw_path draws, and has "
                          "none");
    }
    return *plugin;
}

// What its flags and calls say it draws: a path with one call where it has draw_path, any width
// and join where it sets ZEMBRAT_WIDE (with butt ends: the interface asks for no other), on
// four-byte pixels where it sets ZEMBRAT_RGBA. Its segments lie in its raster.
Capabilities capabilitiesOf(const PluginCalls& plugin) {
    const bool wide = (plugin.flags & ZEMBRAT_WIDE) != 0;
    Capabilities can{.directions = (plugin.flags & ZEMBRAT_ALL_DIRECTIONS) != 0
                                       ? Directions::All
                                       : Directions::GentleLeftToRight,
                     .widestStroke = wide ? kAnyWidth : 1,
                     .antialiased = (plugin.flags & ZEMBRAT_COVERAGE) != 0,
                     .pathInOneCall = plugin.drawPath != nullptr,
                     .pixelBytes = plugin.rgba() ? 4 : 1};
    if (wide) {
        can.joins = {Join::Miter, Join::Round, Join::Bevel};
    }
    return can;
}

}  // namespace

bool pluginNameIsWellFormed(const std::string& name) {
    constexpr std::size_t kLongest = 40;
    return !name.empty() && name.size() <= kLongest && std::ranges::all_of(name, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

PrimitiveEntry loadPlugin(const std::string& path, StandardOutput standardOutput) {
    const StandardStreamsKept aside(standardOutput);
    void* handle = dlopen(asFile(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        throw PluginError("--plugin '" + path + "': not a shared object it can load (" +
                          loaderError() + ")");
    }
    const Library library(handle, [standardOutput](void* opened) {
        const StandardStreamsKept closing(standardOutput);
        dlclose(opened);
    });
    const zembrat_line_plugin& plugin = checkedPlugin(path, handle);
    const PluginCalls calls = callsOf(plugin);
    return {{plugin.name, PrimitiveKind::Plugin, plugin.version != nullptr ? plugin.version : "",
             capabilitiesOf(calls), path},
            [library, calls, standardOutput](const RowPitch& pitch) {
                return std::make_unique<PluginPrimitive>(library, calls, standardOutput, pitch);
            }};
}

}  // namespace zembrat
