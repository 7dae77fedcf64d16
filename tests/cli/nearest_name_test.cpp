#include "cli/nearest_name.h"

#include <gtest/gtest.h>

namespace zembrat {
namespace {

TEST(NearestName, IsTheNameASlipMostLikelyMeant) {
    const std::vector<std::string> names{"--primitives", "--plugin", "--workload", "cairo",
                                         "cairo-aa",     "qt",       "gd",         "sdl2"};
    struct Case {
        std::string given;
        std::optional<std::string> meant;
    };
    const Case cases[] = {
        {"--primitive", "--primitives"},  // a letter left out
        {"--wrokload", "--workload"},     // two swapped
        {"cario", "cairo"},
        {"cairo-ab", "cairo-aa"},
        {"qq", "qt"},
        {"cairo", std::nullopt},    // no slip: the name itself
        {"--quiet", std::nullopt},  // too far from any
        {"xy", std::nullopt},       // "qt" and "gd" as near: no guess
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nearestName(c.given, names), c.meant) << c.given;
    }
    EXPECT_EQ(didYouMean("sdl", names), " (did you mean sdl2?)");
    EXPECT_EQ(didYouMean("opengl", names), "");
}

}  // namespace
}  // namespace zembrat
