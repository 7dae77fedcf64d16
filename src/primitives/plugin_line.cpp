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

class PluginPrimitive : public LinePrimitive {
public:
    PluginPrimitive(Library library, const zembrat_line_plugin& plugin,
                    StandardOutput standardOutput, const RowPitch& pitch)
        : library_(std::move(library)),
          plugin_(plugin),
          standardOutput_(standardOutput),
          pixels_(pitch.bytesFor(1)),
          raster_{pixels_.pixels(), kWidth, kHeight, pitch.bytesFor(1)} {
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

    void draw(const Segment& s, const Stroke& /*one pixel*/) override {
        const StandardStreamsKept aside(standardOutput_);
        plugin_.draw(state_, &raster_, s.x1, s.y1, s.x2, s.y2, kInk);
    }

    void clear() override { std::memset(raster_.pixels, 0, rasterBytes()); }

    Coverage coverage() const override {
        Coverage coverage{kWidth, kHeight, {}};
        for (int y = 0; y < kHeight; ++y) {
            const std::uint8_t* row = raster_.pixels + std::ptrdiff_t{y} * raster_.stride;
            coverage.values.insert(coverage.values.end(), row, row + kWidth);
        }
        return coverage;
    }

    std::optional<int> pitchBytes() const override { return raster_.stride; }

private:
    std::size_t rasterBytes() const { return static_cast<std::size_t>(raster_.stride) * kHeight; }

    Library library_;
    const zembrat_line_plugin& plugin_;
    StandardOutput standardOutput_;
    GuardedRaster pixels_;
    zembrat_raster raster_;
    void* state_ = nullptr;
};

// dlopen searches the library path for a bare name; a file named on the command line is meant.
std::string asFile(const std::string& path) {
    return path.find('/') == std::string::npos ? "./" + path : path;
}

constexpr std::uint32_t kKnownFlags = ZEMBRAT_ALL_DIRECTIONS | ZEMBRAT_COVERAGE;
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
    if (plugin->abi != ZEMBRAT_LINE_PLUGIN_ABI) {
        throw PluginError("--plugin '" + path + "': built for ABI " + std::to_string(plugin->abi) +
                          "; this lab takes ABI " + std::to_string(ZEMBRAT_LINE_PLUGIN_ABI));
    }
    if (plugin->name == nullptr || !pluginNameIsWellFormed(plugin->name)) {
        throw PluginError("--plugin '" + path +
                          "': its name must be lower-case letters, digits and '-'");
    }
    if (plugin->draw == nullptr) {
        throw PluginError("--plugin '" + path + "': " + plugin->name + " has no draw function");
    }
    if (plugin->version != nullptr && !versionIsWellFormed(plugin->version)) {
        throw PluginError("--plugin '" + path + "': " + plugin->name +
                          "'s version must be at most " + std::to_string(kLongestVersion) +
                          " printable characters");
    }
    if (const std::uint32_t unknown = plugin->flags & ~kKnownFlags; unknown != 0) {
        throw PluginError("--plugin '" + path + "': " + plugin->name + " sets flags " +
                          std::to_string(unknown) + " that this lab does not know");
    }
    return *plugin;
}

Capabilities capabilitiesOf(const zembrat_line_plugin& plugin) {
    return {.directions = (plugin.flags & ZEMBRAT_ALL_DIRECTIONS) != 0
                              ? Directions::All
                              : Directions::GentleLeftToRight,
            .antialiased = (plugin.flags & ZEMBRAT_COVERAGE) != 0};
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
    return {{plugin.name, PrimitiveKind::Plugin, plugin.version != nullptr ? plugin.version : "",
             capabilitiesOf(plugin), path},
            [library, &plugin, standardOutput](const RowPitch& pitch) {
                return std::make_unique<PluginPrimitive>(library, plugin, standardOutput, pitch);
            }};
}

}  // namespace zembrat
