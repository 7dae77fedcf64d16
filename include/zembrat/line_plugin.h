/* A line of your own in Zembrat's line lab: build this as a shared object that exports
 * zembrat_line_plugin_entry, and give it to `zembrat-report sweep --plugin PATH`. The lab
 * measures, fits, checks and ranks it beside every other entry. */
#ifndef ZEMBRAT_LINE_PLUGIN_H
#define ZEMBRAT_LINE_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZEMBRAT_LINE_PLUGIN_ABI 1
enum { ZEMBRAT_ALL_DIRECTIONS = 1, ZEMBRAT_COVERAGE = 2 };
typedef struct zembrat_raster {
    uint8_t* pixels; /* row y starts at pixels + y * stride */
    int32_t width, height, stride;
} zembrat_raster;
typedef struct zembrat_line_plugin {
    uint32_t abi;        /* ZEMBRAT_LINE_PLUGIN_ABI */
    const char* name;    /* the entry's name: lower-case letters, digits and '-' */
    const char* version; /* shown by --list; may be NULL */
    uint32_t flags; /* ZEMBRAT_ALL_DIRECTIONS: draws any segment (else only left to right with 0 <=
                       dy <= dx); ZEMBRAT_COVERAGE: writes antialiasing coverage 0-255 (255 = full)
                       instead of value */
    void* (*create)(
        const zembrat_raster* raster); /* may be NULL; its result is passed to draw and destroy */
    void (*destroy)(void* state);      /* may be NULL */
    void (*draw)(void* state, const zembrat_raster* raster, int32_t x0, int32_t y0, int32_t x1,
                 int32_t y1, uint8_t value);
} zembrat_line_plugin;
/* The one symbol a plugin exports. */
const zembrat_line_plugin* zembrat_line_plugin_entry(void);

#ifdef __cplusplus
}
#endif

#endif
