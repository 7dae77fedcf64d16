/* A line of one's own for Zembrat's line lab: at each step along the longer axis, the pixel
 * nearest the line, found by an integer decision variable, in every direction. */
#include <stdlib.h>
#include <zembrat/line_plugin.h>

static void draw(void* state, const zembrat_raster* raster, int32_t x0, int32_t y0, int32_t x1,
                 int32_t y1, uint8_t value) {
    (void)state; /* this line keeps nothing between calls */
    const int32_t dx = abs(x1 - x0);
    const int32_t dy = abs(y1 - y0);
    const int32_t sx = x0 < x1 ? 1 : -1;
    const int32_t sy = y0 < y1 ? 1 : -1;
    const int steep = dy > dx;
    const int32_t major = steep ? dy : dx;
    const int32_t minor = steep ? dx : dy;
    /* Twice the distance past halfway to the next row (column, when steep), less one step. */
    int32_t decision = 2 * minor - major;
    int32_t x = x0;
    int32_t y = y0;
    for (int32_t step = 0; step <= major; ++step) {
        raster->pixels[y * raster->stride + x] = value;
        if (decision > 0) {
            if (steep) {
                x += sx;
            } else {
                y += sy;
            }
            decision -= 2 * major;
        }
        decision += 2 * minor;
        if (steep) {
            y += sy;
        } else {
            x += sx;
        }
    }
}

static const zembrat_line_plugin kPlugin = {
    ZEMBRAT_LINE_PLUGIN_ABI, "my-line", "1.0", ZEMBRAT_ALL_DIRECTIONS, NULL, NULL, draw,
};

const zembrat_line_plugin* zembrat_line_plugin_entry(void) {
    return &kPlugin;
}
