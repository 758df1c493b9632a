// The side a point is approached from, named three ways that must agree: the direction button the
// user presses (and the distance tool's choice), the approach comment of the point in the NC
// program, and where the approach point actually lies. A probing direction of −X moves the probe
// towards −X, so it comes from the +X side: from the right.
#include "codegen/generate_code.h"
#include "machine/sample_machines.h"
#include "plan/path_geometry.h"
#include "plan_ops/branch_settings.h"
#include "plan_ops/distance_tool.h"
#include "tests/codegen/golden_reference_plan.h"

#include <gtest/gtest.h>

#include <string>

using namespace golden_programs;

namespace {

// The side of the part the approach point lies on, in the words of the buttons.
std::string side_of(Vec3 offset) {
    const Vec3 a{std::fabs(offset.x), std::fabs(offset.y), std::fabs(offset.z)};
    if (a.x >= a.y && a.x >= a.z) return offset.x > 0 ? "sağdan" : "soldan";
    if (a.y >= a.z) return offset.y > 0 ? "arkadan" : "önden";
    return offset.z > 0 ? "üstten" : "alttan";
}

// The same word as the NC comments write it, without Turkish letters.
std::string ascii(std::string word) {
    for (const auto& [from, to] : {std::pair{"ğ", "g"}, std::pair{"ü", "u"}, std::pair{"ö", "o"}}) {
        for (std::size_t at = word.find(from); at != std::string::npos; at = word.find(from)) word.replace(at, 2, to);
    }
    return word;
}

} // namespace

TEST(ApproachSide, ButtonsCommentsAndTheApproachPointNameTheSameSide) {
    AppStateRes s = reference_plan(sample_machines()[3]);  // Siemens: its point blocks carry the comment
    ASSERT_TRUE(generate_code(s));
    const std::string& code = *s.generated_code;
    for (std::size_t k = 1; k <= 6; ++k) {
        const DirectionButton& button = direction_buttons()[k];
        SCOPED_TRACE(std::string(button.label));
        EXPECT_EQ(distance_direction_choices()[k].hover, button.hover);
        ProbePoint p = point(1, {0, 0, 0}, {0, 0, 1}, std::string(button.label).c_str());
        const Result<Vec3> approach = approach_position(p, 10.0f);
        ASSERT_TRUE(approach) << approach.error();
        const std::string side = side_of(*approach);
        EXPECT_EQ(button.hover, std::string(button.label) + " (" + side + ")");
        // Every point of the reference plan probed in this direction says so in its comment.
        for (const ProbePoint& q : s.points) {
            if (q.dir_mode != button.label) continue;
            EXPECT_NE(code.find("; Yaklasim: " + ascii(side) + " " + std::string(button.label)), std::string::npos) << side;
        }
    }
}
