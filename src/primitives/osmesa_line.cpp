// Mesa's software OpenGL (llvmpipe) through OSMesa, drawing into a 32-bit buffer in memory:
// GL_LINES between pixel centres in legacy immediate mode, as a program draws one line at a
// time, aliased and smoothed (GL_LINE_SMOOTH, blended). A wide line is glLineWidth; a path is
// one GL_LINE_STRIP. Mesa gathers the lines and rasterises them when the batch ends with
// glFinish, as a program that draws and then reads its pixels.
//
// llvmpipe compiles its shaders with LLVM at the first draw in a state: each primitive draws
// a line before the lab times it. Unless the environment says otherwise, the lab has it
// rasterise on the calling thread, as every other entry draws, rather than on threads of its
// own, one a core (LP_NUM_THREADS=0); and compile afresh in every process rather than load
// what an earlier run left in the user's shader cache, so that each process warms up alike
// (MESA_SHADER_CACHE_DISABLE). Then Mesa starts no thread in the lab's processes either, which
// the processes they fork (to draw charts) would wait for at exit.
#include <GL/gl.h>
#include <GL/osmesa.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "primitives/errors.h"
#include "primitives/library_module.h"
#include "support/page_aligned.h"

namespace zembrat {

namespace {

// The GL calls the entries make, taken from OSMesa itself: in a program that also links
// libglvnd's libGL (Qt does), a plain gl* call would go to libGL, which knows no OSMesa context.
template <typename Function>
Function fromOSMesa(const char* name) {
    return reinterpret_cast<Function>(OSMesaGetProcAddress(name));
}
#define ZEMBRAT_GL(name) \
    const decltype(&gl##name) name = fromOSMesa<decltype(&gl##name)>("gl" #name)
struct GlCalls {
    ZEMBRAT_GL(Begin);
    ZEMBRAT_GL(BlendFunc);
    ZEMBRAT_GL(Clear);
    ZEMBRAT_GL(ClearColor);
    ZEMBRAT_GL(Color3f);
    ZEMBRAT_GL(Enable);
    ZEMBRAT_GL(End);
    ZEMBRAT_GL(Finish);
    ZEMBRAT_GL(GetFloatv);
    ZEMBRAT_GL(GetString);
    ZEMBRAT_GL(Hint);
    ZEMBRAT_GL(LineWidth);
    ZEMBRAT_GL(MatrixMode);
    ZEMBRAT_GL(Ortho);
    ZEMBRAT_GL(Vertex2d);
};
#undef ZEMBRAT_GL

const GlCalls& glCalls() {
    static const GlCalls calls;
    return calls;
}

// A context of the compatibility profile, which keeps wide lines and immediate mode; no
// depth, stencil or accumulation buffer.
OSMesaContext makeContext() {
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    // Attribute and value a line.
    // clang-format off
    constexpr std::array<int, 11> kAttributes{
        OSMESA_FORMAT,       OSMESA_RGBA,
        OSMESA_DEPTH_BITS,   0,
        OSMESA_STENCIL_BITS, 0,
        OSMESA_ACCUM_BITS,   0,
        OSMESA_PROFILE,      OSMESA_COMPAT_PROFILE,
        0};
    // clang-format on
    return OSMesaCreateContextAttribs(kAttributes.data(), nullptr);
}

// What the installed Mesa says of itself, from a context made once: its version and its
// widest lines.
struct MesaFacts {
    std::string version = "Mesa";
    int widestLine = 1;
    int widestSmoothLine = 1;
};

MesaFacts askMesa() {
    MesaFacts facts;
    const OSMesaContext context = makeContext();
    if (context == nullptr) {
        return facts;
    }
    std::array<std::uint32_t, 1> pixel{};
    if (!OSMesaMakeCurrent(context, pixel.data(), GL_UNSIGNED_BYTE, 1, 1)) {
        OSMesaDestroyContext(context);
        return facts;
    }
    // "4.5 (Compatibility Profile) Mesa 22.3.6"
    const GlCalls& gl = glCalls();
    const auto* said = reinterpret_cast<const char*>(gl.GetString(GL_VERSION));
    const std::string version = said != nullptr ? said : "";
    if (const auto mesa = version.find("Mesa"); mesa != std::string::npos) {
        facts.version = version.substr(mesa);
    }
    std::array<float, 2> range{};
    gl.GetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, range.data());
    facts.widestLine = static_cast<int>(range[1]);
    gl.GetFloatv(GL_SMOOTH_LINE_WIDTH_RANGE, range.data());
    facts.widestSmoothLine = static_cast<int>(range[1]);
    OSMesaDestroyContext(context);
    return facts;
}

const MesaFacts& mesaFacts() {
    static const MesaFacts facts = askMesa();
    return facts;
}

class OSMesaPrimitive : public LinePrimitive {
public:
    OSMesaPrimitive(bool smooth, const RowPitch& pitch)
        : rowLength_(pitch.bytesFor(4) / 4),
          pixels_(static_cast<std::size_t>(rowLength_) * kHeight),
          context_(makeContext()) {
        if (context_ == nullptr) {
            throw PrimitiveSetUpError("OSMesa", "no context could be made");
        }
        takeContext();
        // The buffer's first row is the top one, and y grows downward, as in the raster.
        OSMesaPixelStore(OSMESA_Y_UP, 0);
        gl_.MatrixMode(GL_PROJECTION);
        gl_.Ortho(0, kWidth, kHeight, 0, -1, 1);
        gl_.ClearColor(1, 1, 1, 1);
        gl_.Color3f(0, 0, 0);
        if (smooth) {
            gl_.Enable(GL_LINE_SMOOTH);
            gl_.Hint(GL_LINE_SMOOTH_HINT, GL_NICEST);
            gl_.Enable(GL_BLEND);
            gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        drawLine({0, 0, 10, 3});  // the shaders compiled now, not while timed
        clear();
    }
    ~OSMesaPrimitive() override { OSMesaDestroyContext(context_); }
    OSMesaPrimitive(const OSMesaPrimitive&) = delete;
    OSMesaPrimitive& operator=(const OSMesaPrimitive&) = delete;

    void draw(const Segment& s, const Stroke& stroke) override {
        takeContext();
        use(stroke);
        drawLine(s);
        gl_.Finish();
    }
    void drawRepeatedly(const Segment& segment, const Stroke& stroke, int repetitions) override {
        takeContext();
        use(stroke);
        for (int i = 0; i < repetitions; ++i) {
            drawLine(segment);
        }
        gl_.Finish();
    }
    void drawCycling(std::span<const Segment> segments, const Stroke& stroke, int lines) override {
        takeContext();
        use(stroke);
        for (int i = 0; i < lines; ++i) {
            drawLine(segments[static_cast<std::size_t>(i) % segments.size()]);
        }
        gl_.Finish();
    }
    void drawPath(std::span<const Segment> path, const Stroke& stroke) override {
        takeContext();
        use(stroke);
        gl_.Begin(GL_LINE_STRIP);
        gl_.Vertex2d(path.front().x1 + kCentre, path.front().y1 + kCentre);
        for (const Segment& s : path) {
            gl_.Vertex2d(s.x2 + kCentre, s.y2 + kCentre);
        }
        gl_.End();
        gl_.Finish();
    }

    void clear() override {
        takeContext();
        gl_.Clear(GL_COLOR_BUFFER_BIT);
        gl_.Finish();
    }

    Coverage coverage() const override {
        return coverageOfInkOnWhite(reinterpret_cast<const std::uint8_t*>(pixels_.data()),
                                    std::ptrdiff_t{rowLength_} * 4);
    }

    std::optional<int> pitchBytes() const override { return rowLength_ * 4; }

private:
    // One context is current on a thread at a time: each entry makes its own current before
    // drawing, as a program drawing into two buffers. Its rows are GL's row length apart.
    void takeContext() {
        if (OSMesaGetCurrentContext() == context_) {
            return;
        }
        if (!OSMesaMakeCurrent(context_, pixels_.data(), GL_UNSIGNED_BYTE, kWidth, kHeight)) {
            throw PrimitiveSetUpError("OSMesa", "its context could not be made current");
        }
        OSMesaPixelStore(OSMESA_ROW_LENGTH, rowLength_);
    }

    void drawLine(const Segment& s) {
        gl_.Begin(GL_LINES);
        gl_.Vertex2d(s.x1 + kCentre, s.y1 + kCentre);
        gl_.Vertex2d(s.x2 + kCentre, s.y2 + kCentre);
        gl_.End();
    }

    // Set when it changes, as a program sets its line width before the lines it draws.
    void use(const Stroke& stroke) {
        if (stroke.width != width_) {
            width_ = stroke.width;
            gl_.LineWidth(static_cast<float>(width_));
        }
    }

    static constexpr double kCentre = 0.5;
    int rowLength_;  // in pixels
    PageAlignedVector<std::uint32_t>
        pixels_;  // bytes red, green, blue, alpha, as OSMESA_RGBA has it
    OSMesaContext context_;
    const GlCalls& gl_ = glCalls();
    int width_ = 1;
};

// GL's lines: up to Mesa's widest, butt-ended, solid; GL clips them to the viewport.
Capabilities osmesaCapabilities(bool smooth) {
    const MesaFacts& facts = mesaFacts();
    return {.widestStroke = smooth ? facts.widestSmoothLine : facts.widestLine,
            .antialiased = smooth,
            .clips = true,
            .pathInOneCall = true,
            .pixelBytes = 4};
}

}  // namespace

std::vector<PrimitiveEntry> osmesaEntries() {
    const std::string version = mesaFacts().version;
    return {{{"osmesa", PrimitiveKind::Library, version, osmesaCapabilities(false)},
             [](const RowPitch& pitch) { return std::make_unique<OSMesaPrimitive>(false, pitch); }},
            {{"osmesa-smooth", PrimitiveKind::Library, version, osmesaCapabilities(true)},
             [](const RowPitch& pitch) { return std::make_unique<OSMesaPrimitive>(true, pitch); }}};
}

}  // namespace zembrat

ZEMBRAT_LIBRARY_MODULE(zembrat::osmesaEntries);
