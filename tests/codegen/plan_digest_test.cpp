/*
 * Checks the byte string that describes a plan, the 64-bit digest made from it, and the freshness
 * verdict drawn from comparing digests. The input is a JSON array of points, branches, parameters
 * and plan order, then the active machine's JSON between two 0xFF bytes, then eight raw bytes for
 * the two stylus values. The first tests pin these bytes and their hash, the middle ones show
 * which state reaches them, and the last compares a digest with the ones stored for a generated
 * program or a saved edit.
 */
#include "codegen/plan_digest.h"

#include "app/app_state.h"
#include "machine/machine_fields.h"
#include "machine/sample_machines.h"
#include "plan/operation_sync.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <limits>
#include <set>

using namespace plan_fixtures;

namespace {

// A point and a branch whose JSON the reference values below were computed from.
AppStateRes small_project() {
    // The second reference number depends on every value set here, so editing one means computing
    // that number again outside this program. The values cover a fraction, a negative coordinate
    // and a name with non-ASCII letters. The link between point 7 and branch 3 is entered on both
    // sides.
    AppStateRes s;
    ProbePoint p = in_branch(point(7, {1, 2.5f, -0.1f}, {0, 0, 1}, "-Z"), 3);
    s.points = {p};
    PointGroup g = branch(3, "measure", "Ölçüm dalı");
    g.point_ids = {7};
    g.report_enabled = true;
    s.groups = {g};
    s.ball_radius = 2.5f;
    s.stylus_length = 50;
    return s;
}

}  // namespace

// The reference numbers are Python's own SipHash-1-3 (PYTHONHASHSEED=0 sets both key halves to zero)
// of byte streams written out by hand from the rule, not from our writers.
TEST(PlanDigest, MatchesAnIndependentlyComputedReference) {
    AppStateRes empty;
    const std::string params =
        R"({"stylus_r":1.5,"approach":15.0,"retract":2.0,"overtravel":2.0,"rapid_f":1000.0,"probe_f":200.0,)"
        R"("probe_cmd":"MEAS=1 G01","tool_mode":"name","tool_value":"Probe","frame_mode":"none","hole_pass_mode":"single"})";
    // The two 0xFF bytes touch because no machine stands between them. The zero bytes are built
    // with a count, since a plain string literal would end at its first zero. They are the two
    // stylus floats, four bytes each.
    EXPECT_EQ(plan_digest_input(empty), "[[],[]," + params + ",[]]\xFF\xFF" + std::string(8, '\0'));
    EXPECT_EQ(plan_digest(empty), 12295076372118092826ULL);

    AppStateRes s = small_project();
    // The plan has to be filled from the branches before the panel is switched on, because the
    // order element is read from the operations.
    sync_operations(s);
    s.show_operations_panel = true;  // the order element then holds the plan's point ids: [7]
    EXPECT_EQ(plan_digest(s), 2545444157248243047ULL);
}

// Without an active machine the piece between the separators is empty, whatever the machine list
// holds. With one, it must be a single line of JSON whose keys follow machine_fields(), as a
// different key order would give a different digest for the same machine.
TEST(PlanDigest, MachinePieceIsTheActiveMachinesCompactObjectWithItsKeysInOrder) {
    AppStateRes s;
    const std::string without = plan_digest_input(s);
    EXPECT_NE(without.find("\xFF\xFF"), std::string::npos);

    s.machines = sample_machines();
    s.active_machine = s.machines.size();  // past the end: no machine
    EXPECT_EQ(plan_digest_input(s), without);
    EXPECT_EQ(plan_digest(s), plan_digest(AppStateRes{}));

    s.active_machine = 0;
    const std::string with = plan_digest_input(s);
    // The byte 0xFF cannot occur in valid UTF-8, so the first two found are the separators, even
    // if machine names hold non-ASCII letters.
    const std::size_t first = with.find('\xFF');
    const std::size_t second = with.find('\xFF', first + 1);
    ASSERT_NE(second, std::string::npos);
    const std::string machine = with.substr(first + 1, second - first - 1);
    EXPECT_TRUE(machine.starts_with("{\"id\":")) << machine.substr(0, 40);
    EXPECT_EQ(machine.find('\n'), std::string::npos);
    // ordered_json keeps the keys as they were written. The plain json type sorts them and would
    // hide a change of order.
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(machine);
    std::vector<std::string> keys;
    for (const auto& item : parsed.items()) keys.push_back(item.key());
    std::vector<std::string> expected;
    for (const RecordField<Machine>& field : machine_fields()) expected.emplace_back(field.key);
    // The fixed count makes an added or removed machine field fail here, as it also changes the
    // digest of each plan with a machine.
    ASSERT_EQ(expected.size(), 57u);
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(with.substr(second + 1).size(), 8u);
}

// Every change is applied alone to a fresh copy of the base, so one row cannot hide the effect of
// another.
TEST(PlanDigest, ChangesWithEverythingThatShapesTheProgramAndNothingElse) {
    AppStateRes base = small_project();
    base.machines = sample_machines();
    base.active_machine = 0;
    const std::uint64_t before = plan_digest(base);

    struct Change {
        const char* name;
        std::function<void(AppStateRes&)> apply;
        bool changes;
    };
    // The rows with false matter as much as the others: a digest that reacted to them would mark a
    // program stale for no reason. Machine 1 is not active, so its name does not count. A saved
    // edit must stay out as well, because otherwise saving it would change the digest it is
    // compared with.
    const std::vector<Change> changes{
        {"point moved", [](AppStateRes& s) { s.points[0].pos.x = 1.001f; }, true},
        {"branch renamed", [](AppStateRes& s) { s.groups[0].name = "Dal 2"; }, true},
        {"approach", [](AppStateRes& s) { s.params.approach = 14; }, true},
        {"ball radius", [](AppStateRes& s) { s.ball_radius = 2.0f; }, true},
        {"stylus length", [](AppStateRes& s) { s.stylus_length = 60; }, true},
        {"other machine", [](AppStateRes& s) { s.active_machine = 1; }, true},
        {"no machine", [](AppStateRes& s) { s.active_machine.reset(); }, true},
        {"machine name", [](AppStateRes& s) { s.machines[0].name += "."; }, true},
        {"machine template", [](AppStateRes& s) { s.machines[0].touch_block += " "; }, true},
        {"machine register", [](AppStateRes& s) { s.machines[0].wcs_registers.push_back({}); }, true},
        {"machine rotary axis", [](AppStateRes& s) { s.machines[0].axes.push_back({}); }, true},
        {"machine block numbers", [](AppStateRes& s) { s.machines[0].seq_step += 1; }, true},
        {"another machine of the list", [](AppStateRes& s) { s.machines[1].name += "."; }, false},
        {"stylus diameter", [](AppStateRes& s) { s.stylus_diameter = 3; }, false},
        {"feature", [](AppStateRes& s) { s.circles.push_back({}); }, false},
        {"tolerance", [](AppStateRes& s) { s.feature_tols.push_back({}); }, false},
        {"work-offset origin", [](AppStateRes& s) { s.wcs_origin = {1, 2, 3}; }, false},
        {"model", [](AppStateRes& s) { s.mesh = model_with_box({0, 0, 0}, {1, 1, 1}); }, false},
        {"saved edit", [](AppStateRes& s) { s.saved_code = "M30"; }, false},
        {"language", [](AppStateRes& s) { s.language = "de"; }, false},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        AppStateRes s = base;
        c.apply(s);
        EXPECT_EQ(plan_digest(s) != before, c.changes);
    }
    EXPECT_EQ(plan_digest(base), before);  // the same state gives the same number every time
}

// With the panel off the swapped operations leave the digest unchanged. With it on, the last array
// element lists the point ids in plan order, [1,2] against [2,1], and the digests differ.
TEST(PlanDigest, PlanOrderCountsOnlyWithTheOperationsPanelOn) {
    AppStateRes s;
    s.points = {in_branch(point(1), 10), in_branch(point(2), 11)};
    PointGroup a = branch(10), b = branch(11);
    a.point_ids = {1};
    b.point_ids = {2};
    s.groups = {a, b};
    sync_operations(s);
    AppStateRes reordered = s;
    std::swap(reordered.operations.ops[0], reordered.operations.ops[1]);
    EXPECT_EQ(plan_digest(reordered), plan_digest(s));

    s.show_operations_panel = reordered.show_operations_panel = true;
    EXPECT_NE(plan_digest(reordered), plan_digest(s));
    EXPECT_NE(plan_digest_input(s).find(",[1,2]]\xFF"), std::string::npos);
    EXPECT_NE(plan_digest_input(reordered).find(",[2,1]]\xFF"), std::string::npos);
}

// JSON has no spelling for NaN or infinity, so both become null and two such plans share one
// digest.
TEST(PlanDigest, NonFiniteCoordinatesAreWrittenAsNull) {
    AppStateRes a = small_project(), b = small_project();
    a.points[0].pos.y = std::numeric_limits<float>::quiet_NaN();
    b.points[0].pos.y = std::numeric_limits<float>::infinity();
    EXPECT_EQ(plan_digest(a), plan_digest(b));
    EXPECT_NE(plan_digest_input(a).find(R"("y":null)"), std::string::npos);
    // The float bits of the stylus values are hashed as they are: -0 differs from 0.
    AppStateRes c = small_project(), d = small_project();
    // The two zeros compare equal in C++ but differ in the sign bit, and the digest sees the bits.
    c.stylus_length = 0.0f;
    d.stylus_length = -0.0f;
    EXPECT_NE(plan_digest(c), plan_digest(d));
}

// A saved edit decides alone: its own digest is compared and the generated one is ignored. Without
// an edit the generated digest is compared, and with neither the answer is Unknown.
TEST(CodeFreshness, ASavedEditIsCurrentOnlyForItsOwnPlan) {
    AppStateRes s;
    EXPECT_EQ(code_freshness(s, 5), CodeFreshness::Unknown);
    s.generated_plan_digest = 5;
    EXPECT_EQ(code_freshness(s, 5), CodeFreshness::Current);
    EXPECT_EQ(code_freshness(s, 6), CodeFreshness::Stale);

    // An edit saved for plan 4 stays stale after a new generation for plan 5: the shown program is the edit.
    s.saved_code = "M30";
    s.saved_code_digest = 4;
    EXPECT_EQ(code_freshness(s, 5), CodeFreshness::Stale);
    s.saved_code_digest = 5;
    EXPECT_EQ(code_freshness(s, 5), CodeFreshness::Current);
    // Dropping the generated digest changes nothing while an edit is saved, which shows that it is
    // not consulted.
    s.generated_plan_digest.reset();
    EXPECT_EQ(code_freshness(s, 5), CodeFreshness::Current);
    // An edit without a digest (a hand-edited project file) is never current; an empty edit is still an edit.
    s.saved_code_digest.reset();
    // No digest is left at this point, so an ignored empty edit would give Unknown. Stale proves
    // that the edit counts by being present, not by having text.
    s.saved_code = "";
    EXPECT_EQ(code_freshness(s, 5), CodeFreshness::Stale);
}
