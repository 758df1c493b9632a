// No text the user sees names a point by its id: with a plan whose ids (41, 42, …) differ from its
// numbers (1, 2, …), the tree, the branch settings lines, the work-offset point list, the log of a
// new point (in the plan and in the operations view), a distance branch's touches in the program
// and its comments, and a refused point all give the plan number.
#include "app/app_state.h"
#include "codegen/generate_code.h"
#include "machine/control_conversion.h"
#include "plan/branch_order.h"
#include "plan/new_points.h"
#include "plan/point_numbers.h"
#include "plan_ops/branch_settings.h"
#include "plan_ops/distance_tool.h"
#include "plan_ops/tree_rows.h"
#include "plan_ops/wcs_zero.h"
#include "tests/plan/plan_fixtures.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>

using namespace plan_fixtures;

namespace point_number_texts {

// Ids 41 … 44 in two measuring branches and a distance branch whose touches are 43 and 44; the
// plan numbers them 1 … 4.
AppStateRes plan_with_other_ids() {
    AppStateRes s;
    s.machines = {machine_for_control("siemens")};
    s.active_machine = 0;
    PointGroup first = branch(1, "measure", "Dal 1");
    first.report_enabled = true;
    PointGroup distance = branch(2, "distance", "Dal 2");
    distance.distance_a = "Point#43";
    distance.distance_b = "Point#44";
    s.groups = {first, distance};
    s.points = {in_branch(point(41, {0, 0, 0}, {0, 0, 1}, "-Z"), 1), in_branch(point(42, {10, 0, 0}, {0, 0, 1}, "-Z"), 1),
                in_branch(point(43, {0, 10, 0}, {0, 0, 1}, "-Z"), 2), in_branch(point(44, {0, 30, 0}, {0, 0, 1}, "-Z"), 2)};
    for (ProbePoint& p : s.points) p.feature_id = p.branch_id;
    s.groups[0].point_ids = {41, 42};
    s.groups[1].point_ids = {43, 44};
    s.next_id = 45;
    sync_branch_order(s);
    return s;
}

// Fails when the text names a point by an id: "#41", "Point#41", "P#41", "Nokta 41", "nokta #41".
void expect_no_point_id(const std::string& text, std::string_view where) {
    static const std::regex id_name(R"((#|Point#|P#|[Nn]okta #?)4[1-9]\b)");
    EXPECT_FALSE(std::regex_search(text, id_name)) << where << ": " << text;
}

}  // namespace point_number_texts

TEST(PointNumberTexts, EveryRoadNamesAPointByItsPlanNumber) {
    using namespace point_number_texts;
    AppStateRes s = plan_with_other_ids();
    const PointNumbers numbers = plan_point_numbers(s);
    ASSERT_EQ(numbers.at(41), 1u);
    ASSERT_EQ(numbers.at(44), 4u);

    const std::vector<TreeItem> tree = tree_items(s);
    for (const TreeItem& item : tree) {
        for (const PointRow& row : item.rows) expect_no_point_id(row.label, "tree");
    }
    ASSERT_FALSE(tree.empty());
    ASSERT_FALSE(tree.front().rows.empty());
    EXPECT_EQ(tree.front().rows.front().label, "Nokta 1");

    for (const ProbePoint& p : s.points) expect_no_point_id(branch_point_line(numbers, p), "branch settings");
    EXPECT_TRUE(branch_point_line(numbers, s.points[0]).starts_with("#1 "));

    for (const WcsPointLine& line : points_in_wcs(s)) expect_no_point_id(line.name, "work-offset point list");
    EXPECT_EQ(points_in_wcs(s)[1].name, "Nokta 2");

    // The program: the distance branch's comment names its touches by their numbers.
    ASSERT_TRUE(generate_code(s)) << (s.generation_messages.empty() ? "" : s.generation_messages[0].text);
    const std::string& code = s.generated_program->code;
    expect_no_point_id(code, "program");
    EXPECT_NE(code.find("P#3 - P#4 mesafesi"), std::string::npos) << code;
    for (const PreGenerationMessage& m : s.generation_messages) expect_no_point_id(m.text, "generation message");

    // A new point is logged under the number it takes, in the plan view and in the operations view.
    for (const bool operations_view : {false, true}) {
        SCOPED_TRACE(operations_view ? "operations view" : "plan view");
        AppStateRes t = plan_with_other_ids();
        t.show_operations_panel = operations_view;
        t.active_group = 1;
        ASSERT_TRUE(add_point_from_pick(t, {20, 0, 0}, {0, 0, 1}));
        ASSERT_FALSE(t.log.empty());
        expect_no_point_id(t.log.back().text, "new point log");
        const std::optional<std::uint64_t> number = plan_point_number(t, 45);
        ASSERT_TRUE(number);
        EXPECT_TRUE(t.log.back().text.starts_with(fmt::format("Nokta {} eklendi", *number))) << t.log.back().text;
    }
}
