#pragma once

#include <array>
#include <vector>

#include "lab/ideal_line.h"

namespace zembrat {

// The segments surveyed: in each octant one 399 by 100, whose odd length leaves it no exact
// tie, and a seeded set of kSurveySegments in every direction, 1 to 400 pixels long.
inline constexpr int kSurveySegments = 1000;
std::vector<Segment> surveySegments();

// The entry's pixels of every survey segment it can draw, drawn from either end, by octant
// (kOctantNames's order; an octant it cannot draw has no segments). Leaves it cleared.
std::array<OctantPixels, kOctantNames.size()> surveyPixels(LinePrimitive& primitive,
                                                           const Capabilities& can);

// The octants' counts added up, and their worst coverage.
OctantPixels allOctants(const std::array<OctantPixels, kOctantNames.size()>& octants);

}  // namespace zembrat
