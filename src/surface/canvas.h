#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The pen draws in the colour-table entry nearest to this colour, matched when it is next
    // used: setting the colour it already has costs nothing.
    void setPenColour(Rgb colour) {
        if (colour != penColour_) {
            penColour_ = colour;
            penIndex_.reset();
        }
    }

    // Coordinates are whole pixels within ±2^23: the renderer works in 24.8 fixed point.
    void moveTo(int x, int y) {
        penX_ = x;
        penY_ = y;
    }
    // A one-pixel line from the current position up to, not including, (x, y), clipped to
    // the surface; (x, y) becomes the current position.
    void lineTo(int x, int y);

    // Listeners are told after every line, and when the surface is set up anew.
    void addChangeListener(ChangeListener listener);

private:
    friend class DrawingSurface;
    void changed() const;
    void attach(std::uint8_t* pixels, int width, int height, int bytesPerRow);
    void coloursChanged() { penIndex_.reset(); }
    std::uint8_t penIndex();

    struct Renderer;
    std::unique_ptr<Renderer> renderer_;
    const ColourTable& colours_;
    Rgb penColour_{0, 0, 0};
    std::optional<std::uint8_t> penIndex_;
    int penX_ = 0;
    int penY_ = 0;
    std::vector<ChangeListener> listeners_;
};

}  // namespace zembrat
