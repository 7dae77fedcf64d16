#pragma once

#include <QWidget>

#include "surface/drawing_surface.h"

namespace zembrat {

// Image1: owns the drawing surface and shows it from the top-left corner, one surface pixel to
// one device pixel, never scaled.
class SurfaceView : public QWidget {
    Q_OBJECT

public:
    explicit SurfaceView(QWidget* parent);

    DrawingSurface& surface() { return surface_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DrawingSurface surface_;
};

}  // namespace zembrat
