// The width tool: how two wall clicks are read (kind, axis, size, refusals) and what its
// confirmation does to the plan, on an exact slot and an OpenCASCADE box.
#include "plan_ops/width_dialog.h"

#include "tests/plan/plan_fixtures.h"
#include "../feature_fit/test_surfaces.h"
#include "app/app_state.h"
#include "app/snapshots.h"
#include "bvh/model_queries.h"
#include "measure_models.h"
#include "tests/codegen/reach_parts.h"

#include <gtest/gtest.h>

using namespace plan_fixtures;

namespace {

// Wall normals point out of the material. The two walls of a slot therefore face each other (x =
// -5 carries +X, x = +5 carries -X), while the faces of a web look apart (y = -4 carries -Y). The
// tests build an inner or outer width just by pairing these with positions.
const Vec3 kPlusX{1, 0, 0}, kMinusX{-1, 0, 0}, kPlusY{0, 1, 0}, kMinusY{0, -1, 0}, kUp{0, 0, 1};

// The click and normal lists run in parallel: entry i of one belongs to entry i of the other. The
// settings are repaired before the state is returned, so counts, spacings and heights that a test
// assigns afterwards reach the confirmation exactly as written, even out of range.
AppStateRes with_clicks(std::vector<Vec3> clicks, std::vector<Vec3> normals, bool inner) {
    AppStateRes s;
    s.width_clicks = std::move(clicks);
    s.width_normals = std::move(normals);
    s.width_is_inner = inner;
    s.show_width_window = true;
    repair_width_settings(s);
    return s;
}

// Keeps the order of the log, so a test can also check which message came first.
std::vector<std::string> log_texts(const AppStateRes& s) {
    std::vector<std::string> texts;
    for (const LogEntry& e : s.log) texts.push_back(e.text);
    return texts;
}

}  // namespace

// The expected value is compared whole, error and measurement together, so a refusal that still
// carried a measurement would fail as well.
TEST(WidthDialog, ReadsTwoWallClicksAsAxisSizeAndCentreOrNamesTheFault) {
    struct Case {
        const char* name;
        std::vector<Vec3> clicks, normals;
        bool inner;
        WidthEvaluation expected;
    };
    // The centre is the midpoint of the clicks and the size is their distance along the axis
    // alone: (-5, 1, 2) and (5, 3, 4) give (0, 2, 3) and 10, not the slanted 10.39. Read as a web,
    // the wall with normal +X has to be the one at larger x, but it lies at -5, hence the fault. A
    // single click is unfinished rather than wrong and yields neither error nor measurement,
    // whereas two clicks with one normal are an error.
    const Case cases[] = {
        {"slot, wall -5 first", {{-5, 1, 2}, {5, 3, 4}}, {kPlusX, kMinusX}, true, {std::nullopt, WidthMeasured{U'X', {0, 2, 3}, 10}}},
        {"slot, wall +5 first", {{5, 3, 4}, {-5, 1, 2}}, {kMinusX, kPlusX}, true, {std::nullopt, WidthMeasured{U'X', {0, 2, 3}, 10}}},
        {"slot read as a web", {{-5, 1, 2}, {5, 3, 4}}, {kPlusX, kMinusX}, false,
         {"Duvar konumları tutarsız (karşı duvarlar yer değiştirmiş) — türü (iç/dış) kontrol edin.", std::nullopt}},
        {"web 8 thick along Y", {{1, -4, 0}, {2, 4, 0}}, {kMinusY, kPlusY}, false, {std::nullopt, WidthMeasured{U'Y', {1.5f, 0, 0}, 8}}},
        {"one click", {{0, 0, 0}}, {kPlusX}, true, {}},
        {"a normal missing", {{-5, 0, 0}, {5, 0, 0}}, {kPlusX}, true, {"İki duvar tıklaması gerekli.", std::nullopt}},
        {"first on a top face", {{-5, 0, 0}, {5, 0, 0}}, {{0.4f, 0, 0.9165f}, kMinusX}, true,
         {"1. tıklama duvara değil üst/alt yüze düşmüş — duvara tıklayın.", std::nullopt}},
        {"second on a shallow chamfer", {{-5, 0, 0}, {5, 0, 0}}, {kPlusX, {0, 0.49f, 0.87f}}, true,
         {"2. tıklama duvara değil üst/alt yüze düşmüş — duvara tıklayın.", std::nullopt}},
        {"walls of two axes", {{-5, 0, 0}, {0, 5, 0}}, {kPlusX, kMinusY}, true,
         {"Tıklamalar karşılıklı duvarlar değil (X- ve Y+) — aynı eksenin iki karşı duvarına tıklayın.", std::nullopt}},
        {"a NaN normal", {{-5, 0, 0}, {5, 0, 0}}, {kPlusX, {NAN, 0, 0}}, true,
         {"2. tıklama duvara değil üst/alt yüze düşmüş — duvara tıklayın.", std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(evaluate_width_clicks(c.clicks, c.normals, c.inner), c.expected);
    }
    // The label names the side on which the wall lies. For an inner width that is opposite to its
    // normal, for an outer width it is the side the normal points to.
    EXPECT_EQ(wall_side_label(kPlusX, true), "X-");  // the slot wall at x = -5 faces +X
    EXPECT_EQ(wall_side_label(kMinusX, true), "X+");
    // A horizontal part of 0.5 still counts as a wall, while the chamfer above with 0.49 is
    // refused.
    EXPECT_EQ(wall_side_label({0.5f, 0.5f, 0.7f}, false), "X+");  // a tie goes to X
}

TEST(WidthDialog, DetectsTheKindAndOffersTheFix) {
    // The clicks lie on a slot but the chosen kind is outer. Detection goes by positions and
    // normals alone, so it can contradict the choice.
    AppStateRes slot = with_clicks({{-5, 0, 2}, {5, 0, 4}}, {kPlusX, kMinusX}, false);
    WidthView view = width_view(slot);
    EXPECT_EQ(view.detected, WidthKind::Inner);
    EXPECT_TRUE(view.kind_mismatch);
    EXPECT_TRUE(view.evaluation.error);
    EXPECT_EQ(width_mismatch_text(view.detected), "⚠ Tıklamalar bir iç yüzeyinde — seçili tür uyuşmuyor.");
    // Only the kind changes; the two clicks stay and become measurable without being picked again.
    choose_width_kind(slot, view.detected == WidthKind::Inner);  // "Türü düzelt » İç"
    // The view is a value worked out from the state at one moment, so it has to be taken again
    // after the change.
    view = width_view(slot);
    EXPECT_FALSE(view.kind_mismatch);
    ASSERT_TRUE(view.evaluation.measured);
    EXPECT_EQ(view.evaluation.measured->size, 10.0f);

    const AppStateRes web = with_clicks({{0, -4, 0}, {0, 4, 0}}, {kMinusY, kPlusY}, false);
    EXPECT_EQ(width_view(web).detected, WidthKind::Outer);
    EXPECT_FALSE(width_view(web).kind_mismatch);
    // Three ways to leave the kind open: both clicks at the same x, so neither wall comes first; a
    // normal that belongs to no wall; and two normals facing the same way.
    EXPECT_EQ(detect_width_kind({{0, 0, 0}, {0, 0, 5}}, {kPlusX, kMinusX}), WidthKind::Undetermined);  // one place
    EXPECT_EQ(detect_width_kind({{-5, 0, 0}, {5, 0, 0}}, {kUp, kMinusX}), WidthKind::Undetermined);
    EXPECT_EQ(detect_width_kind({{-5, 0, 0}, {5, 0, 0}}, {kPlusX, kPlusX}), WidthKind::Undetermined);
}

TEST(WidthDialog, WindowRowsShowTheClicksAndTheHints) {
    AppStateRes s = with_clicks({{-5, 0.25f, 2}}, {kPlusX}, true);
    EXPECT_EQ(width_pick_hint(s), "» Modelde karşı duvara bir nokta tıklayın (kanalın iç duvarları).");
    // A click and its normal are added together, otherwise the row would have no normal to name
    // its side from.
    s.width_clicks.push_back({5, 0, 4});
    s.width_normals.push_back(kUp);
    const std::vector<WidthClickRow> rows = width_click_rows(s);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (WidthClickRow{"1.", " X-", "X  -5.000  Y   0.250  Z   2.000"}));
    EXPECT_EQ(rows[1].side, "⚠ üst/alt yüz");
    // The hint depends on how many clicks there are, not on whether they are usable: with two it
    // goes away, and the unusable one is marked in its own row instead.
    EXPECT_FALSE(width_pick_hint(s));
    // Values are rounded to three decimals, so 0.0004 shows as 0.000 without a sign. The centre's
    // Z is not among these lines.
    EXPECT_EQ(width_summary_lines({U'X', {0.0004f, -2.5f, 3}, 10}),
              (std::vector<std::string>{"X genişlik:  10.000 mm", "Orta: X 0.000  Y -2.500"}));

    s.width_height_override = 7.0f;
    remove_width_click(s, 0);  // the former second click moves up, the typed height goes
    EXPECT_EQ(s.width_clicks, (std::vector<Vec3>{{5, 0, 4}}));
    EXPECT_EQ(s.width_normals, (std::vector<Vec3>{kUp}));
    EXPECT_FALSE(s.width_height_override);
    // A height that is not a number is turned down and leaves the override empty.
    EXPECT_FALSE(set_width_height(s, NAN));
    EXPECT_FALSE(s.width_height_override);

    AppStateRes empty;
    empty.width_is_inner = false;
    EXPECT_EQ(width_pick_hint(empty), "» Modelde karşılıklı iki duvara birer nokta tıklayın (kanadın dış yüzleri).");
}

TEST(WidthDialog, CancelCloseAndEscEndTheToolDifferently) {
    AppStateRes s = with_clicks({{-5, 0, 0}}, {kPlusX}, true);
    s.pick_mode = PickMode::Width;
    // Cancelling writes nothing to the log; the count at the end of the test relies on that.
    cancel_width(s);
    EXPECT_TRUE(s.width_clicks.empty());
    EXPECT_FALSE(width_window_shown(s));
    EXPECT_EQ(s.pick_mode, PickMode::Width);  // the next click starts a new pair

    s.width_clicks = {{-5, 0, 0}};
    s.width_normals = {kPlusX};
    EXPECT_TRUE(escape_width_tool(s));
    EXPECT_EQ(s.pick_mode, PickMode::Orbit);
    EXPECT_EQ(s.log.back().text, "Genişlik ölçümü iptal edildi (Esc).");
    EXPECT_FALSE(escape_width_tool(s));  // nothing shown: nothing to cancel
    EXPECT_EQ(s.log.size(), 1u);
}

// The confirmation: the plan it leaves, on models whose walls are known exactly.
TEST(WidthDialog, ConfirmationAddsTheFeatureAndPointsOnTheWalls) {
    // A slot of walls x = -5 and x = +5, 10 deep: four points per wall, 2 mm apart, at z = -4.
    AppStateRes s = with_clicks({{-5, 3, -2}, {5, -4, -6}}, {kPlusX, kMinusX}, true);
    s.mesh = measure_models::slot_block();
    // Branch id 0 is a real id here. Code that took 0 for "no branch" would leave the points
    // without an owner.
    s.groups = {branch(0)};
    s.active_group = 0;
    s.width_per_wall = 4;
    s.width_spacing = 2.0f;
    s.stylus_length = 3.0f;
    s.ball_radius = 1.0f;
    const WidthView view = width_view(s);
    ASSERT_TRUE(view.evaluation.measured);
    const Result<std::uint64_t> id = apply_width(s, *view.evaluation.measured);
    ASSERT_TRUE(id) << id.error();

    EXPECT_EQ(*id, 1u);  // the branch holds id 0
    ASSERT_EQ(s.widths.size(), 1u);
    const WidthFeature& w = s.widths[0];
    // The number in the name is the feature id plus one.
    EXPECT_EQ(w.name, "Genişlik 2");
    EXPECT_EQ(w.axis, U'X');
    EXPECT_EQ(w.size, 10.0f);
    EXPECT_TRUE(w.is_inner);
    // The midpoint of the clicks (-5, 3, -2) and (5, -4, -6). All points take their Z from it and
    // are spread in Y around its -0.5.
    EXPECT_EQ(w.center, (Float3{0, -0.5f, -4}));
    // Points and features count their ids separately, so the points start at 0 although the width
    // itself has id 1.
    EXPECT_EQ(w.point_ids, (std::vector<std::uint64_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Offset k is (k - 1.5) × 2 mm, centred on the midpoint, which puts the points at y = -3.5,
    // -1.5, 0.5 and 2.5.
    const float offsets[] = {-3, -1, 1, 3};
    ASSERT_EQ(s.points.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const ProbePoint& p = s.points[i];
        // Points are stored wall by wall in the order of the clicks, not alternating between the
        // walls.
        const bool first_wall = i < 4;
        expect_vec_near(to_vec3(p.pos), {first_wall ? -5.0f : 5.0f, -0.5f + offsets[i % 4], -4});
        EXPECT_EQ(to_vec3(p.normal), first_wall ? kPlusX : kMinusX);
        // On the wall, and the probe coming along the normal meets that wall first.
        EXPECT_LT(measure_models::distance_to_model(*s.mesh, to_vec3(p.pos)), 1e-5f);
        const std::optional<MeshHit> hit = mesh_ray_query(to_vec3(p.pos) + to_vec3(p.normal) * 2.0f, -to_vec3(p.normal), *s.mesh);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->t, 2.0f, 1e-4f);
        EXPECT_EQ(p.branch_id, 0u);
        EXPECT_EQ(p.feature_id, 1u);
        EXPECT_EQ(p.dir_mode, "normal");
        // Each point gets its own spot on the mid-plane, straight across from it at the same Y,
        // not the common centre of the width.
        EXPECT_EQ(p.ring_center, (Float3{0, p.pos.y, -4}));
        EXPECT_EQ(p.exit_axis, (Vec3Xyz{0, 0, 1}));  // out of the open top
        EXPECT_EQ(p.exit_dist, 75.0f);               // 0.75 × the block's 100 mm, nothing above
    }
    // The test sets no order beforehand, so both entries arise during the confirmation, with the
    // new width ahead of the branch.
    EXPECT_EQ(s.branch_order, (std::vector<BranchOrderEntry>{{U'w', 1}, {U'g', 0}}));
    EXPECT_EQ(s.undo_stack.size(), 1u);
    EXPECT_TRUE(s.width_clicks.empty());
    EXPECT_FALSE(s.show_width_window);
    const std::vector<std::string> log = log_texts(s);
    // A stylus that is too short only adds a warning after the creation message; the width is
    // still made.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "Genişlik 2 oluşturuldu — X genişlik 10.000 mm (iç) · Z -4.00 · 8 nokta");
    // The wall runs 5 mm up to the top: 5 + ball 1 + 2 mm margin is more than the 3 mm stylus.
    EXPECT_TRUE(log[1].starts_with("Genişlik 2: ⚠ Erişim: stylus boyu yetersiz: gerekli ≥ 8.0 mm (derinlik 5.0")) << log[1];

    // The feature and its eight points form one step, so a single undo takes back both.
    ASSERT_TRUE(undo(s));
    EXPECT_TRUE(s.widths.empty());
    EXPECT_TRUE(s.points.empty());
}

TEST(WidthDialog, ConfirmationOnAnOpenCascadeBoxMeasuresItsOuterFaces) {
    Result<LoadedMesh> box = test_surfaces::load_occt_shape(TestShape::Box, "width_box.step");
    ASSERT_TRUE(box) << box.error();
    // The 40 mm faces x = 0 and x = 40 clicked at different heights, one point per wall, Z typed.
    AppStateRes s = with_clicks({{0, 10, 5}, {40, 20, 15}}, {kMinusX, kPlusX}, false);
    s.mesh = std::move(*box);
    // The typed height replaces the clicks' mean Z, (5 + 15) / 2 = 10, while Y keeps the mean of
    // 10 and 20.
    ASSERT_TRUE(set_width_height(s, 12.5f));
    const WidthView view = width_view(s);
    ASSERT_TRUE(view.evaluation.measured) << view.evaluation.error.value_or("");
    EXPECT_EQ(view.detected, WidthKind::Outer);
    ASSERT_TRUE(apply_width(s, *view.evaluation.measured));
    ASSERT_EQ(s.points.size(), 2u);
    expect_vec_near(to_vec3(s.points[0].pos), {0, 15, 12.5f});
    expect_vec_near(to_vec3(s.points[1].pos), {40, 15, 12.5f});
    EXPECT_EQ(to_vec3(s.points[0].normal), kMinusX);
    for (const ProbePoint& p : s.points) {
        EXPECT_LT(measure_models::distance_to_model(*s.mesh, to_vec3(p.pos)), 1e-4f);
        EXPECT_FALSE(p.branch_id);
        EXPECT_FALSE(p.ring_center);  // outer widths have no mid-plane to come from
        EXPECT_FALSE(p.exit_axis);
    }
    EXPECT_EQ(s.widths[0].size, 40.0f);
    // The creation message is the last entry, so no reach warning follows it here.
    EXPECT_EQ(s.log.back().text, "Genişlik 1 oluşturuldu — X genişlik 40.000 mm (dış) · Z 12.50 · 2 nokta");
}

TEST(WidthDialog, PointsAlongTheWallFollowCountAndSpacing) {
    struct Case {
        std::uint64_t per_wall;
        float spacing;
        std::vector<float> offsets;
    };
    // Offset k is (k - (n - 1) / 2) × spacing: four points 10 apart lie at -15, -5, 5 and 15. A
    // negative spacing counts by its size, so -3 still gives -1.5 before 1.5. The last case lists
    // no offsets because it checks the limit on the count.
    const Case cases[] = {{1, 10, {0}}, {4, 10, {-15, -5, 5, 15}}, {2, -3, {-1.5f, 1.5f}}, {50, 1, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.per_wall);
        // A web 8 thick along Y, faces normal ±Y, no model and no branch.
        AppStateRes s = with_clicks({{1, -4, 0}, {1, 4, 0}}, {kMinusY, kPlusY}, false);
        s.width_per_wall = c.per_wall;
        s.width_spacing = c.spacing;
        ASSERT_TRUE(apply_width(s, *width_view(s).evaluation.measured));
        // At most 20 points go on a wall, so asking for 50 gives 40 in total, and the feature
        // stores the reduced count.
        const std::size_t n = std::min<std::size_t>(c.per_wall, 20);
        ASSERT_EQ(s.points.size(), 2 * n);
        EXPECT_EQ(s.widths[0].per_wall, n);
        for (std::size_t k = 0; k < c.offsets.size(); ++k) {
            expect_vec_near(to_vec3(s.points[k].pos), {1 + c.offsets[k], -4, 0});
            // Point n + k lies opposite point k, at the same place along the wall.
            expect_vec_near(to_vec3(s.points[n + k].pos), {1 + c.offsets[k], 4, 0});
        }
        EXPECT_EQ(to_vec3(s.points[0].normal), kMinusY);
        EXPECT_EQ(to_vec3(s.points[n].normal), kPlusY);
    }
}

TEST(WidthDialog, RefusedConfirmationKeepsPlanUndoStackAndClicks) {
    struct Case {
        const char* name;
        std::vector<Vec3> clicks;
        std::optional<float> height;
        bool wcs_branch_with_x_point;
        const char* message_start;
    };
    const Case cases[] = {
        {"walls 0.0015 apart", {{0, 0, 0}, {0.0015f, 0, 0}}, std::nullopt, false, "Genişlik: duvarlar arası mesafe sıfır"},
        {"height not a number", {{-5, 0, 0}, {5, 0, 0}}, NAN, false, "Genişlik oluşturulmadı: ölçüm değerleri geçersiz"},
        {"work-offset branch probes X- already", {{-5, 0, 0}, {5, 0, 0}}, std::nullopt, true, "WCS ölçümünde X- yönünde"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s = with_clicks(c.clicks, {kPlusX, kMinusX}, true);
        if (c.wcs_branch_with_x_point) {
            s.groups = {branch(3, "wcs")};
            s.points = {in_branch(point(0, {-20, 0, 0}, kPlusX), 3)};
            // The branch's existing point already uses id 0, so the counter is moved past it by
            // hand.
            s.next_id = 1;
            s.active_group = 3;
        }
        // The measurement is made by hand instead of through the view, so the refusal has to come
        // from the confirmation's own checks.
        const WidthMeasured measured = c.clicks[1].x > 0.01f ? WidthMeasured{U'X', {0, 0, 0}, 10}
                                                            : WidthMeasured{U'X', {0.00075f, 0, 0}, 0.0015f};
        // Written straight into the state, because set_width_height would turn the NaN down before
        // the confirmation saw it.
        s.width_height_override = c.height;
        // Copied after all the setup, so the comparisons below show only what the confirmation
        // changed.
        const AppStateRes before = s;
        const Result<std::uint64_t> result = apply_width(s, measured);
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().starts_with(c.message_start)) << result.error();
        EXPECT_EQ(s.points, before.points);
        EXPECT_TRUE(s.widths.empty());
        EXPECT_TRUE(s.undo_stack.empty());
        EXPECT_EQ(s.width_clicks, before.width_clicks);  // the user can mend the pick and confirm again
        EXPECT_TRUE(s.show_width_window);
        ASSERT_EQ(s.log.size(), 1u);
        EXPECT_EQ(s.log.back().level, LogLevel::Warning);
    }
}

TEST(WidthDialog, ASlotOpenOnlyTowardsTheTableIsRefusedWithItsReason) {
    // The same 8 mm slot through the top of a block and through its bottom, both walls clicked.
    struct Case {
        ReachPart part;
        float z;
        bool refused;
    };
    for (const Case& c : {Case{ReachPart::Slot, 20.0f, false}, Case{ReachPart::BottomSlot, 5.0f, true}}) {
        SCOPED_TRACE(c.z);
        AppStateRes s = with_clicks({{30, 16, c.z}, {30, 24, c.z}}, {kPlusY, kMinusY}, true);
        s.mesh = load_reach_part(c.part);
        // Both slots measure without error, since the reading of the clicks looks at positions and
        // normals only. The open side matters first at the confirmation, which has the model.
        const WidthView view = width_view(s);
        ASSERT_TRUE(view.evaluation.measured) << view.evaluation.error.value_or("");
        const Result<std::uint64_t> id = apply_width(s, *view.evaluation.measured);
        EXPECT_EQ(!id, c.refused);
        if (!c.refused) {
            EXPECT_EQ(s.points.size(), 2u);
            continue;
        }
        EXPECT_TRUE(s.points.empty());
        EXPECT_TRUE(s.widths.empty());
        EXPECT_TRUE(s.undo_stack.empty());
        EXPECT_NE(id.error().find("yalnız tablaya bakan tarafa açık"), std::string::npos) << id.error();
        // The returned reason and the logged one are the same text.
        EXPECT_EQ(s.log.back().text, id.error());
    }
}
