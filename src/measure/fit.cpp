#include "measure/fit.h"

#include <cmath>

namespace zembrat {

CostFit fitCost(std::span<const double> pixels, std::span<const double> ns) {
    double sumW = 0;
    double sumX = 0;
    double sumY = 0;
    for (std::size_t i = 0; i < ns.size(); ++i) {
        const double w = 1 / (ns[i] * ns[i]);
        sumW += w;
        sumX += w * pixels[i];
        sumY += w * ns[i];
    }
    const double meanX = sumX / sumW;
    const double meanY = sumY / sumW;
    double sxx = 0;
    double sxy = 0;
    double syy = 0;
    for (std::size_t i = 0; i < ns.size(); ++i) {
        const double w = 1 / (ns[i] * ns[i]);
        sxx += w * (pixels[i] - meanX) * (pixels[i] - meanX);
        sxy += w * (pixels[i] - meanX) * (ns[i] - meanY);
        syy += w * (ns[i] - meanY) * (ns[i] - meanY);
    }
    const double slope = sxy / sxx;
    const double residual = syy - slope * sxy;
    return {meanY - slope * meanX, slope, syy > 0 ? 1 - residual / syy : 1.0};
}

}  // namespace zembrat
