/* A line of your own in Zembrat's line lab: build this as a shared object that exports
 * zembrat_line_plugin_entry, and give it to `zembrat-report sweep --plugin PATH`. The lab
 * measures, fits, checks and ranks it beside every other entry.
 *
 * Two interfaces. The first draws one segment a call between whole pixels, into an 8-bit
 * raster. The second (ABI 2) also draws a connected path of points a call, at any width where
 * the plugin sets ZEMBRAT_WIDE, into a 32-bit RGBA raster where it sets ZEMBRAT_RGBA, as the
 * 32-bit libraries draw. A plugin built for ABI 1 loads and runs unchanged. */
#ifndef ZEMBRAT_LINE_PLUGIN_H
#define ZEMBRAT_LINE_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZEMBRAT_LINE_PLUGIN_ABI 2
/* ZEMBRAT_ALL_DIRECTIONS: draws any segment (else only left to right with 0 <= dy <= dx);
 * ZEMBRAT_COVERAGE: writes antialiasing coverage (255 = full) instead of setting pixels whole;
 * ZEMBRAT_WIDE: draw_path draws any stroke width; ZEMBRAT_RGBA: the raster is RGBA8888.
 * ZEMBRAT_WIDE and ZEMBRAT_RGBA need draw_path. */
enum { ZEMBRAT_ALL_DIRECTIONS = 1, ZEMBRAT_COVERAGE = 2, ZEMBRAT_WIDE = 4, ZEMBRAT_RGBA = 8 };
enum { ZEMBRAT_GREY8 = 0, ZEMBRAT_RGBA8888 = 1 };
enum { ZEMBRAT_JOIN_MITER = 0, ZEMBRAT_JOIN_ROUND = 1, ZEMBRAT_JOIN_BEVEL = 2 };
typedef struct zembrat_raster {
    uint8_t* pixels; /* row y starts at pixels + y * stride */
    int32_t width, height, stride;
    int32_t format; /* ZEMBRAT_GREY8, or ZEMBRAT_RGBA8888 (premultiplied; bytes R, G, B, A);
                       ABI 2 only: a plugin of ABI 1 reads no further than stride */
} zembrat_raster;
/* Pixel (i, j)'s centre: (i + 0.5, j + 0.5). */
typedef struct zembrat_point {
    float x, y;
} zembrat_point;
typedef struct zembrat_stroke {
    float width;        /* 1 for a thin line */
    uint8_t r, g, b, a; /* not premultiplied; on a ZEMBRAT_GREY8 raster, write a (times the
                           coverage, where antialiased) */
    int32_t join;       /* ZEMBRAT_JOIN_*: where a wide path's segments meet */
    int32_t antialiased;
} zembrat_stroke;
typedef struct zembrat_line_plugin {
    uint32_t abi;        /* ZEMBRAT_LINE_PLUGIN_ABI */
    const char* name;    /* the entry's name: lower-case letters, digits and '-' */
    const char* version; /* shown by --list; may be NULL */
    uint32_t flags;      /* ZEMBRAT_* above */
    void* (*create)(
        const zembrat_raster* raster); /* may be NULL; its result is passed to draw and destroy */
    void (*destroy)(void* state);      /* may be NULL */
    /* The first interface's call; may be NULL where draw_path is given. */
    void (*draw)(void* state, const zembrat_raster* raster, int32_t x0, int32_t y0, int32_t x1,
                 int32_t y1, uint8_t value);
    /* Interface 2: a connected path of count >= 2 points; a separate segment is a path of two.
     * Where it is given, the lab draws every line with it. */
    void (*draw_path)(void* state, const zembrat_raster* raster, const zembrat_point* points,
                      int32_t count, const zembrat_stroke* stroke);
} zembrat_line_plugin;
/* The one symbol a plugin exports. */
const zembrat_line_plugin* zembrat_line_plugin_entry(void);

#ifdef __cplusplus
}
#endif

#endif
