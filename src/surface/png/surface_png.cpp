/*
 * Encodes a surface to PNG bytes in memory through libpng. pngOf prepares the palette, one row
 * buffer and the output string; encoded then writes header, palette, rows and end in the order
 * libpng demands, while appendTo grows the string. Failure comes back as a flag, so the libpng
 * structures are released before the exception is thrown.
 */
#include "surface/png/surface_png.h"

#include <png.h>

#include <array>
#include <vector>

namespace zembrat {

namespace {

extern "C" void appendTo(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), length);
}

// Passed instead of null, for which libpng would install its own flush, one that takes the I/O
// pointer for a FILE*; here it points to a string.
extern "C" void nothingToFlush(png_structp) {}

// libpng reports its failures through longjmp: nothing here may need a destructor between the
// setjmp and the end, so every object lives outside, made before it.
bool encoded(png_structp png, png_infop info, const DrawingSurface& surface, int zoom,
             std::vector<png_color>& palette, std::vector<png_byte>& row, std::string& bytes) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_write_fn(png, &bytes, appendTo, nothingToFlush);
    const auto width = static_cast<png_uint_32>(surface.width() * zoom);
    const auto height = static_cast<png_uint_32>(surface.height() * zoom);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_write_info(png, info);
    const auto stride = static_cast<std::size_t>(surface.bytesPerRow());
    for (int y = 0; y < surface.height(); ++y) {
        const std::uint8_t* pixels = surface.pixels().data() + static_cast<std::size_t>(y) * stride;
        // Repeats each index zoom times: width 3 at zoom 2 fills 6 bytes from pixels 0, 0, 1, 1,
        // 2, 2. Bounded by the row buffer, x never reaches the padding of a surface row.
        for (std::size_t x = 0; x < row.size(); ++x) {
            row[x] = pixels[x / static_cast<std::size_t>(zoom)];
        }
        for (int copy = 0; copy < zoom; ++copy) {
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

std::string pngOf(const DrawingSurface& surface, int zoom) {
    std::vector<png_color> palette;
    for (const ColourEntry& entry : surface.colourTable()) {
        palette.push_back({entry.red, entry.green, entry.blue});
    }
    std::vector<png_byte> row(static_cast<std::size_t>(surface.width() * zoom));
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    const bool done = info != nullptr && encoded(png, info, surface, zoom, palette, row, bytes);
    // Runs on success and failure alike, and accepts pointers that are still null.
    png_destroy_write_struct(&png, &info);
    if (!done) {
        throw PngError("cannot encode the PNG");
    }
    return bytes;
}

}  // namespace zembrat
