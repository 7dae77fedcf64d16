/* A path of one's own for Zembrat's line lab, through the second interface: a connected path of
 * points a call, at any width, into the 32-bit RGBA raster the 32-bit libraries draw into. A
 * thin path is each segment's nearest pixels, a step at a time; a wide one sets every pixel
 * whose centre lies within half the width of a segment, which rounds its ends and its joins
 * whatever join is asked. */
#include <math.h>
#include <stdlib.h>
#include <zembrat/line_plugin.h>

static void set(const zembrat_raster* raster, int32_t x, int32_t y, const zembrat_stroke* s) {
    uint8_t* pixel = raster->pixels + y * raster->stride + 4 * x;
    pixel[0] = s->r; /* opaque ink: premultiplied is the colour itself */
    pixel[1] = s->g;
    pixel[2] = s->b;
    pixel[3] = s->a;
}

/* From centre to centre, the pixel nearest the line at each step along the longer axis. */
static void thin(const zembrat_raster* raster, zembrat_point from, zembrat_point to,
                 const zembrat_stroke* stroke) {
    const int32_t x0 = (int32_t)floorf(from.x), y0 = (int32_t)floorf(from.y);
    const int32_t x1 = (int32_t)floorf(to.x), y1 = (int32_t)floorf(to.y);
    const int32_t major = abs(x1 - x0) > abs(y1 - y0) ? abs(x1 - x0) : abs(y1 - y0);
    for (int32_t step = 0; step <= major; ++step) {
        const float t = major == 0 ? 0.0f : (float)step / (float)major;
        set(raster, (int32_t)floorf((float)x0 + t * (float)(x1 - x0) + 0.5f),
            (int32_t)floorf((float)y0 + t * (float)(y1 - y0) + 0.5f), stroke);
    }
}

/* Every pixel whose centre lies within half the width of the segment, in the raster. */
static void wide(const zembrat_raster* raster, zembrat_point a, zembrat_point b,
                 const zembrat_stroke* stroke) {
    const float half = stroke->width / 2;
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    const int32_t left = (int32_t)fmaxf(0, floorf(fminf(a.x, b.x) - half));
    const int32_t right = (int32_t)fminf((float)raster->width - 1, ceilf(fmaxf(a.x, b.x) + half));
    const int32_t top = (int32_t)fmaxf(0, floorf(fminf(a.y, b.y) - half));
    const int32_t bottom =
        (int32_t)fminf((float)raster->height - 1, ceilf(fmaxf(a.y, b.y) + half));
    for (int32_t y = top; y <= bottom; ++y) {
        for (int32_t x = left; x <= right; ++x) {
            const float px = (float)x + 0.5f - a.x, py = (float)y + 0.5f - a.y;
            const float t =
                length2 == 0 ? 0 : fmaxf(0, fminf(1, (px * dx + py * dy) / length2));
            const float ex = px - t * dx, ey = py - t * dy;
            if (ex * ex + ey * ey <= half * half) {
                set(raster, x, y, stroke);
            }
        }
    }
}

static void draw_path(void* state, const zembrat_raster* raster, const zembrat_point* points,
                      int32_t count, const zembrat_stroke* stroke) {
    (void)state; /* this path keeps nothing between calls */
    for (int32_t i = 1; i < count; ++i) {
        if (stroke->width > 1) {
            wide(raster, points[i - 1], points[i], stroke);
        } else {
            thin(raster, points[i - 1], points[i], stroke);
        }
    }
}

static const zembrat_line_plugin kPlugin = {
    .abi = ZEMBRAT_LINE_PLUGIN_ABI,
    .name = "my-path",
    .version = "1.0",
    .flags = ZEMBRAT_ALL_DIRECTIONS | ZEMBRAT_WIDE | ZEMBRAT_RGBA,
    .draw_path = draw_path,
};

const zembrat_line_plugin* zembrat_line_plugin_entry(void) {
    return &kPlugin;
}
