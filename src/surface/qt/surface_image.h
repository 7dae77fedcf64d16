#pragma once

#include <QImage>

#include "surface/drawing_surface.h"

namespace zembrat {

// The surface as an indexed image over its own bytes, in its colour table: no pixels are
// copied, so the image is valid only while the surface keeps its size.
QImage imageOf(const DrawingSurface& surface);

}  // namespace zembrat
