/*
 * Feeds small hand-built plans to check_operation_order and compares the full list of Turkish
 * messages it returns, then checks the plan predicates and the macro overlap message in the same
 * table style. The builders at the top make operations, points and branches with just the fields
 * these checks need. Operations refer to branches, points and other operations by id, so the ids
 * in one case have to agree with each other. The expected sentences are rebuilt here by two
 * helpers, so a change of wording in the checker must be repeated in them.
 */
#include "app/app_state.h"
#include "codegen/operation_order.h"
#include "codegen/plan_predicates.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Designated initializers have to follow the order in which Operation declares its fields, so
// reordering that struct breaks this line. The revision is fixed at 1 because no case here varies
// it.
Operation op(std::uint64_t id, const char* name, OperationKind kind, bool enabled = true) {
    return {.id = id, .name = name, .enabled = enabled, .revision = 1, .kind = std::move(kind)};
}
Operation measure(std::uint64_t id, const char* name, std::uint64_t group, std::vector<std::uint64_t> points,
                  bool enabled = true) {
    return op(id, name, operation_kind::Measure{group, std::move(points)}, enabled);
}
Operation report(std::uint64_t id, const char* name, std::uint64_t group, bool enabled = true) {
    return op(id, name, operation_kind::Report{group}, enabled);
}
Operation update_wcs(std::uint64_t id, const char* name, std::uint64_t group) {
    return op(id, name, operation_kind::UpdateWcs{group});
}
Operation distance(std::uint64_t id, const char* name, std::uint64_t group) {
    return op(id, name, operation_kind::Distance{group});
}
// The producer id is what links a tolerance to the operation it reads from. The quantity is
// "diameter" in every case, so these tests say nothing about other quantities.
Operation tolerance(std::uint64_t id, const char* name, std::uint64_t producer) {
    operation_kind::Tolerance t;
    t.source = {producer, "diameter"};
    return op(id, name, t);
}

// A point without a branch id is loose: it belongs to no branch, but a measurement or a named
// distance reference can still reach it by its own id.
ProbePoint point_of(std::uint64_t id, std::optional<std::uint64_t> branch) {
    ProbePoint p;
    p.id = id;
    p.branch_id = branch;
    return p;
}

// With the defaults a distance branch has neither named points nor a fixed value, so it falls back
// on its own first two points. point_ids stays empty: the distance cases still find points 4 and
// 5, because membership is read from each point's branch_id.
PointGroup branch(std::uint64_t id, const char* purpose, const char* a = "", const char* b = "",
                  std::optional<float> value = std::nullopt) {
    PointGroup g;
    g.id = id;
    g.name = "Dal " + std::to_string(id);
    g.purpose = purpose;
    g.distance_a = a;
    g.distance_b = b;
    g.distance_value = value;
    return g;
}

// The last argument fills the "what must be done first" part and depends on the dependent
// operation: "ölçümü" for a report or work offset, "iki noktasının ölçümü" for a distance, "kaynak
// işlemi" for a tolerance. For example, ("Rapor", "Ölç", "ölçümü") ends in "önce ölçümü
// yapılmalı."
std::string later(std::string_view op_name, std::string_view dependency, std::string_view word) {
    return "'" + std::string(op_name) + "' işlemi, '" + std::string(dependency) + "' tamamlanmadan önce geliyor — önce " +
           std::string(word) + " yapılmalı.";
}
// Unlike the message for a late dependency, this one has no part that varies with the kind of
// operation: a report and a tolerance get the same sentence.
std::string disabled(std::string_view op_name, std::string_view dependency) {
    return "'" + std::string(op_name) + "' kapalı bir işlemin sonucunu kullanıyor: '" + std::string(dependency) + "'.";
}

} // namespace

// Position is judged before the enabled flag: a dependency further down the list is reported as
// late even when it is switched off, and the switched-off message appears for one that comes
// earlier. An operation that is itself switched off gets no message.
TEST(OperationOrder, MessagesByCase) {
    // Points 1..3 in branch 10 (measuring), 4..6 in branch 20 (distance), 12 and 13 loose.
    const std::vector<ProbePoint> points{point_of(1, 10), point_of(2, 10), point_of(3, 10), point_of(4, 20),
                                         point_of(5, 20), point_of(6, 20), point_of(12, std::nullopt),
                                         point_of(13, std::nullopt)};
    // `expected` is the complete result in order, so an empty list asserts silence and not just
    // the absence of one message.
    struct Case {
        const char* name;
        std::vector<Operation> ops;
        std::vector<PointGroup> groups;
        std::vector<std::string> expected;
    };
    // Branch 20 names no points and has no fixed value here, so its distance depends on points 4
    // and 5. Point 6 is its third point and must not matter.
    const std::vector<PointGroup> plain{branch(10, "measure"), branch(20, "distance")};
    // Two cases are worth tracing. With "Point#12" and "Point#+13" the distance needs points 12
    // and 13, and the measurements in groups 30 and 31 are found by point id although no such
    // branches are listed. With "Üçüncü" measuring 6 and "İlk iki" measuring 4 and 5, only the
    // second is reported, and once, though it covers both points. Messages follow the plan: "Tol"
    // is reported before "Rapor" because it stands first.
    const Case cases[] = {
        {"no operations", {}, plain, {}},
        {"only measurements", {measure(1, "Ölç A", 10, {1}), measure(2, "Ölç B", 20, {4})}, plain, {}},
        {"only switched-off operations",
         {report(1, "Rapor", 10, false), measure(2, "Ölç", 10, {1}, false)}, plain, {}},
        {"report before its measurement",
         {report(1, "Rapor", 10), measure(2, "Ölç", 10, {1, 2, 3})}, plain, {later("Rapor", "Ölç", "ölçümü")}},
        {"report after a switched-off measurement",
         {measure(2, "Ölç", 10, {1, 2, 3}, false), report(1, "Rapor", 10)}, plain, {disabled("Rapor", "Ölç")}},
        {"a switched-off dependency that comes later is only late",
         {report(1, "Rapor", 10), measure(2, "Ölç", 10, {1}, false)}, plain, {later("Rapor", "Ölç", "ölçümü")}},
        {"work offset before two measurements of its branch",
         {update_wcs(1, "WCS", 10), measure(2, "Ölç 1", 10, {1}), measure(3, "Ölç 2", 10, {2})}, plain,
         {later("WCS", "Ölç 1", "ölçümü"), later("WCS", "Ölç 2", "ölçümü")}},
        {"two dependencies of one name give one message",
         {update_wcs(1, "WCS", 10), measure(2, "Ölç", 10, {1}), measure(3, "Ölç", 10, {2})}, plain,
         {later("WCS", "Ölç", "ölçümü")}},
        {"measurements of another branch do not count",
         {report(1, "Rapor", 10), measure(2, "Ölç", 20, {4})}, plain, {}},
        {"distance of its own first two points, measured later by one operation",
         {distance(1, "Mesafe", 20), measure(2, "Ölç", 20, {4, 5, 6})}, plain,
         {later("Mesafe", "Ölç", "iki noktasının ölçümü")}},
        {"only the first two points of a distance branch count",
         {distance(1, "Mesafe", 20), measure(2, "Üçüncü", 20, {6}), measure(3, "İlk iki", 20, {4, 5})}, plain,
         {later("Mesafe", "İlk iki", "iki noktasının ölçümü")}},
        {"distance with a fixed value needs no measurement",
         {distance(1, "Mesafe", 20), measure(2, "Ölç", 20, {4, 5})},
         {branch(10, "measure"), branch(20, "distance", "", "", 12.5f)}, {}},
        {"distance between two named points",
         {distance(1, "Mesafe", 20), measure(2, "Ö12", 30, {12}), measure(3, "Ö13", 31, {13})},
         {branch(20, "distance", "Point#12", "Point#+13")},
         {later("Mesafe", "Ö12", "iki noktasının ölçümü"), later("Mesafe", "Ö13", "iki noktasının ölçümü")}},
        {"a reference that is no point key adds nothing",
         {distance(1, "Mesafe", 20), measure(2, "Ölç", 20, {4, 5})}, {branch(20, "distance", "Delik 1", "")}, {}},
        {"a bare point key adds nothing",
         {distance(1, "Mesafe", 20), measure(2, "Ö12", 30, {12})}, {branch(20, "distance", "Point#", "Point#-12")}, {}},
        {"distance of a missing branch", {distance(1, "Mesafe", 99), measure(2, "Ölç", 20, {4, 5})}, plain, {}},
        {"tolerance before its producer",
         {tolerance(1, "Tol", 2), report(2, "Rapor", 10), measure(3, "Ölç", 10, {1})}, plain,
         {later("Tol", "Rapor", "kaynak işlemi"), later("Rapor", "Ölç", "ölçümü")}},
        {"tolerance after a switched-off producer",
         {measure(3, "Ölç", 10, {1}), report(2, "Rapor", 10, false), tolerance(1, "Tol", 2)}, plain,
         {disabled("Tol", "Rapor")}},
        {"tolerance of no operation", {tolerance(1, "Tol", 77)}, plain, {}},
        {"tolerance of itself", {tolerance(1, "Tol", 1)}, plain, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing whole vectors also catches a repeated message or a changed order, which a
        // search for single messages would let through.
        EXPECT_EQ(check_operation_order(c.ops, points, c.groups), c.expected);
    }
}

// Only ASCII 0 to 9 count as digits, so Arabic-Indic digits and a leading blank give true. Empty
// text gives false, so a false result does not prove that there is a number to read.
TEST(PlanPredicates, ContainsNonDigit) {
    struct Case {
        std::string_view text;
        bool expected;
    };
    const Case cases[] = {{"12", false}, {"T12", true}, {"", false}, {" 12", true}, {"١٢", true}, {"0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(contains_non_digit(c.text), c.expected);
    }
}

// One matching line is enough. The placeholder must be exactly {TOOL}, in capitals and with its
// closing brace; an empty list of templates uses no tool.
TEST(PlanPredicates, TemplatesUseTool) {
    const std::string_view with[] = {"G90", "T{TOOL} M6"};
    const std::string_view without[] = {"G90", "T{tool}", "{TOOL"};
    EXPECT_TRUE(templates_use_tool(with));
    EXPECT_FALSE(templates_use_tool(without));
    EXPECT_FALSE(templates_use_tool({}));
}

// Each branch but the third fails for one reason: branch 1 lists point 7, but that point is loose;
// branch 2 has point 8, but "WCS" is not "wcs"; branch 4 has point 10 but another purpose. Only
// branch 3, reached through point 9, is left.
TEST(PlanPredicates, WcsBranchesWithPoints) {
    PointGroup empty = branch(1, "wcs");
    PointGroup upper = branch(2, "WCS");
    PointGroup used = branch(3, "wcs");
    PointGroup measuring = branch(4, "measure");
    used.point_ids = {};  // the branch's own list is not consulted
    empty.point_ids = {7};
    const std::vector<PointGroup> groups{empty, upper, used, measuring};
    const std::vector<ProbePoint> points{point_of(7, std::nullopt), point_of(8, 2), point_of(9, 3), point_of(10, 4)};
    const std::vector<const PointGroup*> found = wcs_branches_with_points(groups, points);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->id, 3u);
}

// A tilt needs three things together: a frame mode other than "none", a point that belongs to a
// branch, and a tilted branch that is not a work-offset branch. The axis (0, -1, 1) leans 45
// degrees from Z. Loose point 1 is in both lists and tilts nothing by itself.
TEST(PlanPredicates, AnyPointTilted) {
    PointGroup five = branch(1, "measure");
    five.axis_mode = "5";
    five.frame_pivot = Float3{0, 0, 0};
    five.frame_axis = Float3{0, -1, 1};
    // Copying the tilted branch keeps the same frame, so the false result for `flat` can come only
    // from the purpose "wcs".
    PointGroup wcs = five;
    wcs.id = 2;
    wcs.purpose = "wcs";
    const std::vector<PointGroup> groups{five, wcs};
    const std::vector<ProbePoint> tilted{point_of(1, std::nullopt), point_of(2, 1)};
    const std::vector<ProbePoint> flat{point_of(1, std::nullopt), point_of(3, 2)};
    EXPECT_TRUE(any_point_tilted(tilted, "cycle800", groups));
    EXPECT_TRUE(any_point_tilted(tilted, "trans_rot", groups));
    EXPECT_FALSE(any_point_tilted(tilted, "none", groups));
    EXPECT_FALSE(any_point_tilted(flat, "cycle800", groups));
    EXPECT_FALSE(any_point_tilted({}, "cycle800", groups));
}

// The results take three macros per point from var_base on, so ten points from #100 end at 100 + 3
// * 10 - 1 = #129. Both ranges include their ends: a temporary range of 50 to 99 is clear, while
// 50 to 100 shares #100 and is reported. With no points there is no result range to overlap.
TEST(PlanPredicates, FanucMacroOverlap) {
    struct Case {
        const char* name;
        const char* control;
        std::uint64_t temp_start, temp_end;
        std::size_t points;
        bool active;
        std::optional<std::string> expected;
    };
    // Both ranges are quoted in the text, so changing var_base, the number of points or the
    // temporary range in a case also changes this string.
    const std::string overlap = "Fanuc: kayıt makroları #100–#129 geçici hesaplama aralığı #120–#150 ile çakışıyor — "
                                "Makine Kütüphanesi'nde 'Kayıt başlangıç makrosu'nu aralığın dışına (örn. 500) alın.";
    const Case cases[] = {
        {"overlap", "fanuc", 120, 150, 10, true, overlap},
        {"range after the results", "fanuc", 130, 150, 10, true, std::nullopt},
        {"range before the results", "fanuc", 50, 99, 10, true, std::nullopt},
        {"range touching the first result", "fanuc", 50, 100, 10, true,
         "Fanuc: kayıt makroları #100–#129 geçici hesaplama aralığı #50–#100 ile çakışıyor — Makine Kütüphanesi'nde "
         "'Kayıt başlangıç makrosu'nu aralığın dışına (örn. 500) alın."},
        {"no points", "fanuc", 120, 150, 0, true, std::nullopt},
        {"no active machine", "fanuc", 120, 150, 10, false, std::nullopt},
        {"another control", "heidenhain", 120, 150, 10, true, std::nullopt},
        {"another spelling", "Fanuc", 120, 150, 10, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes state;
        Machine m;
        m.control_unit = c.control;
        m.var_base = 100;
        m.temp_var_start = c.temp_start;
        m.temp_var_end = c.temp_end;
        state.machines = {m};
        // Index 1 is past the end of the one-machine list, so the inactive case also proves that
        // an out-of-range index is treated as no machine.
        state.active_machine = c.active ? 0 : 1;
        // Default points are enough because only their number sets the size of the result range.
        state.points.resize(c.points);
        EXPECT_EQ(check_fanuc_macro_overlap(state), c.expected);
    }
}
