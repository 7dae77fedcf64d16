/* Plugins that are wrong in one way each, chosen by a FAULT_ macro, to hold the lab's checks
 * to: each draws the pixel at the top of its step's ceiling, or fails as its name says; and some
 * that are not wrong at all: one built for the first interface (FAULT_FIRST_ABI), and two
 * versions of one line, the later slower (FAULT_STEADY, FAULT_SLOWER). */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <zembrat/line_plugin.h>

#ifndef FAULT_NAME
#define FAULT_NAME "faulty"
#endif

/* At each step along the longer axis, the pixel at the ceiling of the exact position across:
 * half a pixel toward the end point from the nearest. */
static void draw(void* state, const zembrat_raster* raster, int32_t x0, int32_t y0, int32_t x1,
                 int32_t y1, uint8_t value) {
    (void)state;
    const int32_t dx = abs(x1 - x0);
    const int32_t dy = abs(y1 - y0);
    const int steep = dy > dx;
    const int32_t major = steep ? dy : dx;
    const int32_t minor = steep ? dx : dy;
#if defined(FAULT_CRASHES) || defined(FAULT_CRASHES_PATH)
    if (major > 300) {
        *(volatile uint8_t*)(uintptr_t)16 = value; /* no memory of anyone's */
    }
#endif
#ifdef FAULT_HANGS
    while (major > 300) {
        ((volatile uint8_t*)raster->pixels)[0] = value; /* drawing that never ends */
    }
#endif
#ifdef FAULT_PRINTS
    fputs("a plugin's chatter on its standard output\n", stdout);
#endif
#ifdef FAULT_EXITS
    if (major > 300) {
        exit(0); /* as if its drawing were done */
    }
#endif
#ifdef FAULT_EXITS_LATE
    static long calls;
    if (++calls > 10000) {
        exit(2); /* once its check is long over, with a status that means something else */
    }
#endif
#ifdef FAULT_CRASHES_LATE
    static long drawn;
    if (++drawn > 10000) {
        *(volatile uint8_t*)(uintptr_t)16 = value; /* once its check is long over */
    }
#endif
#ifdef FAULT_FORKS
    static int forked;
    if (!forked) {
        forked = 1;
        if (fork() == 0) { /* a helper that keeps every descriptor open a long while: far
                              * longer than a sanitized sweep on a slow machine takes */
            sleep(120);
            _exit(0);
        }
    }
#endif
#ifdef FAULT_SCRIBBLES
    raster->pixels[raster->height * raster->stride + 8] = value;
#endif
#ifdef FAULT_SLOWER
    for (volatile int spin = 0; spin < 50; ++spin) {
        /* a later version's extra work a line: more instructions, the same pixels */
    }
#endif
#ifdef FAULT_SCRIBBLES_FAR
    raster->pixels[raster->height * raster->stride + 5000] = value; /* some rows past the end */
#endif
#ifdef FAULT_SCRIBBLES_BEFORE
    *(raster->pixels - 70000) = value; /* an offset gone wrong, well before the start */
#endif
    for (int32_t t = 0; t <= major; ++t) {
        const int32_t across = major == 0 ? 0 : (t * minor + major - 1) / major;
        const int32_t x = x0 + (x1 < x0 ? -1 : 1) * (steep ? across : t);
        const int32_t y = y0 + (y1 < y0 ? -1 : 1) * (steep ? t : across);
        raster->pixels[y * raster->stride + x] = value;
    }
}

#ifdef FAULT_CRASHES_PATH
/* The second interface's path, drawn a segment at a time, that crashes on a long one. */
static void draw_path(void* state, const zembrat_raster* raster, const zembrat_point* points,
                      int32_t count, const zembrat_stroke* stroke) {
    for (int32_t i = 1; i < count; ++i) {
        draw(state, raster, (int32_t)points[i - 1].x, (int32_t)points[i - 1].y,
             (int32_t)points[i].x, (int32_t)points[i].y, stroke->a);
    }
}
#endif

#ifdef FAULT_CRASHES_LOADING
/* Code that runs as the library is loaded, before the lab has seen any of it. */
__attribute__((constructor)) static void crashAsLoaded(void) {
    *(volatile int*)(uintptr_t)16 = 1;
}
#endif
#ifdef FAULT_SLEEPS_LOADING
__attribute__((constructor)) static void sleepAsLoaded(void) {
    sleep(30);
}
#endif

#if defined(FAULT_CHANGES_FOLDER) || defined(FAULT_IGNORES_TERM) || defined(FAULT_CLOSES_STREAMS)
#define HAS_CREATE
/* Set-up code that changes the process around it: its working folder, or its signals. */
static void* create(const zembrat_raster* raster) {
    (void)raster;
#if defined(FAULT_CHANGES_FOLDER)
    if (chdir("/") != 0) {
        abort();
    }
#elif defined(FAULT_CLOSES_STREAMS)
    close(0); /* the standard streams are the program's, not a plugin's to close */
    close(1);
    close(2);
#else
    signal(SIGTERM, SIG_IGN);
#endif
    return NULL;
}
#endif

static const zembrat_line_plugin kPlugin = {
#if defined(FAULT_WRONG_ABI)
    ZEMBRAT_LINE_PLUGIN_ABI + 1,
#elif defined(FAULT_FIRST_ABI) || defined(FAULT_FIRST_ABI_WIDE)
    1, /* built before the second interface: the lab reads nothing past draw */
#else
    ZEMBRAT_LINE_PLUGIN_ABI,
#endif
    FAULT_NAME,
#if defined(FAULT_BAD_VERSION)
    "1.0\n\033[2J", /* a newline and a terminal's clear-screen */
#elif defined(FAULT_LONG_VERSION)
    "1.0 built from the tree of a very long afternoon, with every flag its author ever liked",
#else
    NULL,
#endif
#if defined(FAULT_UNKNOWN_FLAGS)
    ZEMBRAT_ALL_DIRECTIONS | 0x100,
#elif defined(FAULT_FIRST_ABI_WIDE)
    ZEMBRAT_ALL_DIRECTIONS | ZEMBRAT_WIDE, /* a flag its ABI did not have */
#elif defined(FAULT_WIDE_NO_PATH)
    ZEMBRAT_ALL_DIRECTIONS | ZEMBRAT_WIDE,
#elif defined(FAULT_CRASHES_PATH)
    ZEMBRAT_ALL_DIRECTIONS | ZEMBRAT_WIDE | ZEMBRAT_RGBA,
#else
    ZEMBRAT_ALL_DIRECTIONS,
#endif
#ifdef HAS_CREATE
    create,
#else
    NULL,
#endif
    NULL,
#if defined(FAULT_NO_DRAW) || defined(FAULT_CRASHES_PATH)
    NULL,
#else
    draw,
#endif
#ifdef FAULT_CRASHES_PATH
    draw_path,
#else
    NULL,
#endif
};

#ifdef FAULT_NO_ENTRY
const zembrat_line_plugin* zembrat_line_plugin_other_entry(void) {
#else
const zembrat_line_plugin* zembrat_line_plugin_entry(void) {
#endif
    return &kPlugin;
}
