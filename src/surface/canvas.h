#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "surface/colour_table.h"

namespace zembrat {

// The surface's drawing canvas: a pen and a current position in front of Anti-Grain Geometry's
// primitive renderer, which writes palette indices straight into the surface's bytes.
class Canvas {
public:
    using ChangeListener = std::function<void()>;

    explicit Canvas(const ColourTable& colours);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The three drawing calls stay out of line, as calls into a drawing library are: what
    // they cost is part of what the traditional method measures.

    // The pen draws in the colour-table entry nearest to this colour, matched when it is next
    // used: setting the colour it already has costs no new match.
    void setPenColour(Rgb colour);

    // Coordinates are whole pixels within ±2^23: the renderer works in 24.8 fixed point.
    void moveTo(int x, int y);
    // A one-pixel line from the current position up to, not including, (x, y), clipped to the
    // surface: one pixel a column (a row, if steep), in the one nearest to the ideal line
    // between the two pixel centres. (x, y) becomes the current position.
    void lineTo(int x, int y);

    // Listeners are told after every line, and when the surface is set up anew.
    void addChangeListener(ChangeListener listener);

private:
    friend class DrawingSurface;
    void changed() const;
    void attach(std::uint8_t* pixels, int width, int height, int bytesPerRow);
    void coloursChanged() { penIndex_.reset(); }
    std::uint8_t penIndex();

    // The surface's bytes, which AGG's renderers are set over for each line.
    std::uint8_t* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int bytesPerRow_ = 0;
    const ColourTable& colours_;
    Rgb penColour_{0, 0, 0};
    std::optional<std::uint8_t> penIndex_;
    int penX_ = 0;
    int penY_ = 0;
    std::vector<ChangeListener> listeners_;
};

}  // namespace zembrat
