/*
 * Clicks are fed as point and normal pairs into the collect functions for lines, circles, widths,
 * distances and frames, and each test reads back what they left in one AppStateRes. That state is
 * the only link between calls: the stored picks decide whether the next click waits, completes a
 * measurement or starts a new one. The outcome shows up in the window flags, the stored picks or
 * frame, and the log, whose order the tests rely on. The last test covers the translation of such
 * composed messages.
 */
#include "picking/pick_tools.h"

#include "app/app_state.h"
#include "i18n/translate.h"
#include "picking/pick_geometry.h"
#include "plan_ops/ring_window.h"
#include "plan_ops/width_dialog.h"
#include "ui/viewport/status_hint.h"
#include "picking_scene.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace picking_scene;
using test_surfaces::pi;

TEST(CollectLinePick, OpensTheWindowAtTheSecondPickAndKeepsCollecting) {
    AppStateRes state;
    collect_line_pick(state, {1, 0, 0}, {0, 0, 1});
    EXPECT_EQ(last_log(state), "Çizgi: 1 nokta daha seç (toplam 2 gerekli)");
    EXPECT_FALSE(state.show_line_window);
    collect_line_pick(state, {2, 0, 0}, {0, 0, 1});
    EXPECT_TRUE(state.show_line_window);
    EXPECT_EQ(last_log(state), "2 nokta seçildi — çizgi ölçüm penceresi açıldı");
    EXPECT_EQ(state.log.back().level, LogLevel::Success);
    collect_line_pick(state, {3, 0, 0}, {0, 1, 0});
    EXPECT_EQ(state.line_picks.size(), 3u);
    EXPECT_EQ(state.line_normals.back(), (Vec3{0, 1, 0}));
    EXPECT_EQ(last_log(state), "2 nokta seçildi — çizgi ölçüm penceresi açıldı");
}

TEST(CollectCirclePick, ThirdPickOpensTheWindowAndClearsTheOverrides) {
    AppStateRes state;
    // Four overrides are seeded so that a reset is visible. Only the z, angle step and depth
    // values are gone after the third pick; the radius override must survive with its 7.0.
    state.ring_z_override = 5.0f;
    state.ring_angle_step = 30.0f;
    state.ring_depth_from_edge = 2.0f;
    state.ring_radius_override = 7.0f;
    // The picks lie on the unit circle around the origin with normals pointing at its centre, as
    // on a hole wall. The last argument is the inner/outer choice, and the flag in the state
    // follows the latest pick.
    collect_circle_pick(state, {1, 0, 0}, {-1, 0, 0}, true);
    collect_circle_pick(state, {0, 1, 0}, {0, -1, 0}, true);
    EXPECT_EQ(last_log(state), "Daire: 1 nokta daha seç (toplam 3 gerekli)");
    EXPECT_TRUE(state.ring_is_inner);
    collect_circle_pick(state, {-1, 0, 0}, {1, 0, 0}, false);  // DAİRE-DIŞ turns the flag over
    EXPECT_FALSE(state.ring_is_inner);
    EXPECT_TRUE(state.show_ring_window);
    EXPECT_FALSE(state.ring_z_override || state.ring_angle_step || state.ring_depth_from_edge);
    EXPECT_EQ(state.ring_radius_override, 7.0f);
    // A fourth pick joins the same ring instead of starting a new one, unlike the width and
    // distance picks, which restart after two.
    collect_circle_pick(state, {0, -1, 0}, {0, 1, 0}, false);
    EXPECT_EQ(state.circle_picks.size(), 4u);
    // Hole walls taken as a pin: the console warns as the window does.
    EXPECT_EQ(last_log(state), ring_kind_mismatch_text(PickedKind::Hole, false));
}

TEST(CollectWidthPick, WindowAtTheFirstWallAndANewPairAfterTwo) {
    AppStateRes state;
    // The height override outlives the first wall and is dropped with the second, so the two
    // checks on it below belong on either side of that pick.
    state.width_height_override = 4.0f;
    collect_width_pick(state, {0, 0, 0}, {1, 0, 0});
    EXPECT_TRUE(state.show_width_window);
    EXPECT_EQ(last_log(state), "Genişlik: karşı duvara da tıklayın (toplam 2)");
    EXPECT_EQ(state.width_height_override, 4.0f);
    // The wall at x 0 looks along +x and this one at x 20 looks along -x, so the material lies
    // outside the 20 mm gap.
    collect_width_pick(state, {20, 0, 0}, {-1, 0, 0});
    EXPECT_FALSE(state.width_height_override);
    // Walls facing each other are an inner width; the outer kind is chosen, so the window refuses
    // and the console says why instead of asking for a confirmation.
    EXPECT_EQ(last_log(state), "⚠ Genişlik ölçülemiyor: Duvar konumları tutarsız (karşı duvarlar yer değiştirmiş) — türü (iç/dış) kontrol edin.");
    // With two walls stored, the next click discards both and becomes the first of a new pair.
    // Clicks and normals must shrink together, since they are matched by index.
    collect_width_pick(state, {5, 5, 0}, {1, 0, 0});
    ASSERT_EQ(state.width_clicks.size(), 1u);
    EXPECT_EQ(state.width_clicks[0], (Vec3{5, 5, 0}));
    EXPECT_EQ(state.width_normals.size(), 1u);
}

// After the second wall the window, the status line and the console say the same thing: the
// window's refusal, the kind to correct, or the parameters to confirm, never "Confirm" beside a
// window that refuses.
TEST(CollectWidthPick, WindowStatusLineAndConsoleAgreeOnTheOutcome) {
    struct Case {
        const char* name;
        Vec3 second, second_normal;
        bool is_inner;
    };
    const Case cases[] = {
        {"opposite walls", {20, 0, 0}, {-1, 0, 0}, true},
        {"walls that do not face each other", {5, 5, 0}, {0, -1, 0}, true},
        {"a top face", {20, 0, 0}, {0, 0, 1}, true},
        {"the other kind chosen", {20, 0, 0}, {-1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes state;
        // The test above collects widths without a mesh, an active branch or a pick mode; they are
        // set here for the view and status line queried below.
        state.mesh = LoadedMesh{};
        state.active_group = 1;
        state.pick_mode = PickMode::Width;
        state.width_is_inner = c.is_inner;
        collect_width_pick(state, {0, 0, 0}, {1, 0, 0});
        collect_width_pick(state, c.second, c.second_normal);
        const WidthView view = width_view(state);
        // A missing hint becomes an empty string. That fails the confirm check when the width is
        // accepted, and the error text check when the window reports an error, so a silent status
        // line is noticed in both.
        const std::string hint = status_hint_text(state, false).value_or("");
        const std::string console = last_log(state);
        const bool refused = view.evaluation.error || view.kind_mismatch;
        // Comparing two booleans checks both directions at once: a refusal must not ask for
        // confirmation, and an accepted width must. The search is case-sensitive, hence the
        // capital in the hint and the small letter in the console.
        EXPECT_EQ(hint.find("Onayla") == std::string::npos, refused) << hint;
        EXPECT_EQ(console.find("onaylayın") == std::string::npos, refused) << console;
        EXPECT_EQ(state.log.back().level, refused ? LogLevel::Warning : LogLevel::Success);
        // Only an evaluation error has a text to look for here; a pure kind mismatch is covered by
        // the checks on the confirm wording and the log level.
        if (view.evaluation.error) {
            EXPECT_NE(hint.find(*view.evaluation.error), std::string::npos) << hint;
            EXPECT_NE(console.find(*view.evaluation.error), std::string::npos) << console;
        }
        // The checks above only compare the outputs with each other, so they would also hold if
        // every case were refused or every case accepted. These two lines pin which outcome each
        // case must reach.
        if (std::string_view(c.name) == "opposite walls") EXPECT_TRUE(view.evaluation.measured);
        if (std::string_view(c.name) != "opposite walls") EXPECT_TRUE(refused) << "the case reaches a refusal";
    }
}

TEST(CollectDistancePick, ReportsThePairAndRestartsAtTheThirdClick) {
    AppStateRes state;
    collect_distance_pick(state, {0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(last_log(state), "Mesafe: ikinci noktayı tıklayın.");
    // A 3-4-5 triangle: the square root of 9 + 16 gives exactly 5.000.
    collect_distance_pick(state, {3, 4, 0}, {0, 0, 1});
    EXPECT_EQ(last_log(state), "📏 Mesafe: 5.000 mm");
    collect_distance_pick(state, {9, 9, 9}, {0, 0, 1});
    EXPECT_EQ(last_log(state), "Mesafe: ikinci noktayı tıklayın.");
    EXPECT_EQ(state.distance_points.size(), 1u);
}

TEST(CollectDistancePick, CentreSnapMeasuresBetweenBoreAxesAtThePickHeights) {
    LoadedMesh mesh;
    // Two small wall patches, each a CAD cylinder face of radius 5 around its own vertical axis.
    mesh.triangles = {{Vec3{5, -1, 0}, Vec3{5, 1, 0}, Vec3{5, 0, 10}}, {Vec3{25, -1, 0}, Vec3{25, 1, 0}, Vec3{25, 0, 10}}};
    // One entry per triangle, giving its index in mesh.faces: triangle 0 belongs to the first
    // cylinder, triangle 1 to the second.
    mesh.tri_face = {0, 1};
    // The axes stand at x 0 and x 30, so the patches at x 5 and x 25 are the walls nearest each
    // other. The second axis points down, which must not affect the height of the snapped point.
    mesh.faces = {FaceInfo{.kind = FaceKind::Cylinder, .origin = {0, 0, 0}, .axis = {0, 0, 1}, .radius = 5},
                  FaceInfo{.kind = FaceKind::Cylinder, .origin = {30, 0, 0}, .axis = {0, 0, -1}, .radius = 5}};
    test_surfaces::finish_mesh(mesh);
    AppStateRes state = state_with(mesh);
    state.snap_to_center = true;
    collect_distance_pick(state, {5, 0, 2}, {1, 0, 0});
    EXPECT_EQ(state.log.front().text, "Merkez yakalandı (CAD ekseni).");
    collect_distance_pick(state, {25, 0, 7}, {-1, 0, 0});
    ASSERT_EQ(state.distance_points.size(), 2u);
    // The pick moves straight onto the axis and keeps its height: (5, 0, 2) becomes (0, 0, 2), and
    // (25, 0, 7) becomes (30, 0, 7).
    EXPECT_EQ(state.distance_points[0], (Vec3{0, 0, 2}));
    EXPECT_EQ(state.distance_points[1], (Vec3{30, 0, 7}));
    // Without this guard, size() - 2 would wrap around on a shorter log and index far outside it.
    ASSERT_GE(state.log.size(), 2u);
    // The heights count too: the square root of 30² + 5² = 925 is 30.414, not the plain axis
    // spacing of 30. The distance is the last but one entry because the warning follows it.
    EXPECT_EQ(state.log[state.log.size() - 2].text, "📏 Mesafe: 30.414 mm");
    // The centres lie in the air: the console warns as the window does that no branch is made there.
    EXPECT_EQ(state.log.back().level, LogLevel::Warning);
    EXPECT_NE(last_log(state).find("yüzeyde değil"), std::string::npos) << last_log(state);
    // Off every cylinder: the pick itself, without a message.
    state.log.clear();
    // The point is 30 mm from the nearer axis, far beyond its radius of 5. It is also the third
    // click, so it opens a new pair, and the single log entry leaves no room for a snap message.
    collect_distance_pick(state, {60, 0, 0}, {0, 0, 1});
    EXPECT_EQ(state.distance_points.back(), (Vec3{60, 0, 0}));
    EXPECT_EQ(state.log.size(), 1u);
}

namespace {

// The picks go in one at a time as a user would click them; the frame is decided on the third.
void three_frame_picks(AppStateRes& state, const PickTriple& points, const PickTriple& normals, Vec3 eye) {
    for (std::size_t k = 0; k < 3; ++k) collect_frame_pick(state, points[k], normals[k], eye);
}

}  // namespace

TEST(CollectFramePick, OneFlatFaceGivesTheCentroidAndItsNormal) {
    AppStateRes state = state_with(plate());
    collect_frame_pick(state, {10, 10, 10}, {0, 0, 1}, {0, 0, 200});
    EXPECT_EQ(last_log(state), "Frame: 2 nokta daha seç (toplam 3 gerekli)");
    collect_frame_pick(state, {40, 10, 10}, {0, 0, 1}, {0, 0, 200});
    collect_frame_pick(state, {10, 40, 10}, {0, 0, 1}, {0, 0, 200});
    ASSERT_TRUE(state.new_branch_frame);
    // The origin is the mean of the picks: x (10 + 40 + 10) / 3 = 20, y (10 + 10 + 40) / 3 = 20, z
    // 10.
    EXPECT_EQ(*state.new_branch_frame, (PickFrame{{20, 20, 10}, {0, 0, 1}}));
    EXPECT_EQ(last_log(state), "3 nokta seçildi — frame önizlemesi hazır.");
    // Both lists are emptied together, so the next click begins a fresh triple.
    EXPECT_TRUE(state.pending_picks.empty() && state.pending_pick_normals.empty());
}

TEST(CollectFramePick, FacesTiltedTenDegreesGiveTheMeanWithAWarning) {
    AppStateRes state = state_with(plate());
    // One normal is tilted by 10° and two are upright, so the largest disagreement is 10° while
    // the mean leans only about 3.3° and is perpendicular to neither face.
    const float t = 10.0f * pi / 180.0f;
    three_frame_picks(state, {Vec3{10, 10, 10}, Vec3{40, 10, 10}, Vec3{10, 40, 10}},
                      {Vec3{0, 0, 1}, Vec3{std::sin(t), 0, std::cos(t)}, Vec3{0, 0, 1}}, {0, 0, 200});
    ASSERT_TRUE(state.new_branch_frame);
    ASSERT_GE(state.log.size(), 2u);
    EXPECT_EQ(state.log[state.log.size() - 2].text, "3 nokta seçildi — frame önizlemesi hazır.");
    EXPECT_EQ(last_log(state), "Frame: 3 tıklama aynı yüzeyde değil (yüzey normalleri 10° ayrışıyor) — eksen ortalama "
                               "alındı, hiçbir yüzeye dik olmayabilir. Aynı düz yüzeye 3 kez tıklayın.");
    EXPECT_EQ(state.log.back().level, LogLevel::Warning);
}

TEST(CollectFramePick, CancellingNormalsKeepThePreviousFrame) {
    AppStateRes state = state_with(plate());
    state.new_branch_frame = PickFrame{{1, 2, 3}, {0, 1, 0}};
    // The normals add up to zero, which leaves no direction to normalise. The three points would
    // span a plane, but that does not rescue the frame. The failed triple is still used up, so the
    // user starts again from the first click.
    three_frame_picks(state, {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}}, {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 0, 0}},
                      {0, 0, 200});
    EXPECT_EQ(*state.new_branch_frame, (PickFrame{{1, 2, 3}, {0, 1, 0}}));
    EXPECT_EQ(last_log(state), "3 nokta bir düzlem tanımlamıyor (normaller birbirini götürüyor) — tekrar deneyin.");
    EXPECT_TRUE(state.pending_picks.empty());
}

// A bore of a mesh without face data: no CAD cylinder, but the section axis and the circle through
// the picks give the bore's centre and its vertical axis, turned towards the viewer below.
TEST(CollectFramePick, BoreWithoutFaceDataGivesTheWallAxisTowardsTheViewer) {
    AppStateRes state = state_with(plate());
    state.mesh->tri_face.clear();
    state.mesh->faces.clear();
    PickTriple points{}, normals{};
    for (std::size_t k = 0; k < 3; ++k) {
        // The picks sit at 0°, 120° and 240° on a circle of radius 6 around (50, 50), at heights
        // 5, 6 and 7. Their inward normals cancel out, so averaging them could not give an axis;
        // the wall has to be recognised instead.
        const float a = 2.0f * pi / 3.0f * static_cast<float>(k);
        points[k] = {50 + 6 * std::cos(a), 50 + 6 * std::sin(a), 5.0f + static_cast<float>(k)};
        normals[k] = {-std::cos(a), -std::sin(a), 0};
    }
    three_frame_picks(state, points, normals, {50, 50, -100});
    ASSERT_TRUE(state.new_branch_frame);
    EXPECT_NEAR(state.new_branch_frame->origin.x, 50.0f, 1e-4f);
    EXPECT_NEAR(state.new_branch_frame->origin.y, 50.0f, 1e-4f);
    // A bore axis has two equally valid directions. The eye at z -100 selects the downward one.
    EXPECT_EQ(state.new_branch_frame->axis, (Vec3{0, 0, -1}));
    EXPECT_EQ(last_log(state), "Frame: tıklamalar delik/pim duvarında — eksen silindirin ekseni alındı (X0.000 Y0.000 Z-1.000).");
}

// The drilled box's bore from OpenCASCADE, picked from above: the CAD cylinder's axis.
TEST(CollectFramePick, BoreOfAStepModelGivesItsCadAxis) {
    Result<LoadedMesh> loaded = test_surfaces::load_occt_shape(TestShape::DrilledBox, "vx_frame_drilled_box.step");
    ASSERT_TRUE(loaded) << loaded.error();
    AppStateRes state = state_with(*loaded);
    // All three picks are 5 mm from the axis at (20, 15). The first two normals cancel and the
    // third would leave a horizontal mean along y, so the vertical result shows that the cylinder
    // decides. The expected origin height 15 equals the mean of 12, 15 and 18.
    three_frame_picks(state, {Vec3{25, 15, 12}, Vec3{15, 15, 15}, Vec3{20, 10, 18}},
                      {Vec3{-1, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}}, {20, 15, 100});
    ASSERT_TRUE(state.new_branch_frame);
    EXPECT_NEAR(state.new_branch_frame->origin.x, 20.0f, 1e-4f);
    EXPECT_NEAR(state.new_branch_frame->origin.y, 15.0f, 1e-4f);
    EXPECT_NEAR(state.new_branch_frame->origin.z, 15.0f, 1e-4f);
    EXPECT_EQ(last_log(state), "Frame: tıklamalar delik/pim duvarında — eksen silindirin ekseni alındı (X0.000 Y0.000 Z1.000).");
}

// The composed log and hover texts of picking reach English and German whole, their holes filled
// and the shape names inside them translated too.
TEST(PickingTexts, TranslateIntoEnglishAndGerman) {
    struct Case {
        const char* language;
        const char* turkish;
        const char* translated;
    };
    // The Turkish side is a finished message with its values already in it. Values may change
    // places: the grid text names 3x2 before 4 in Turkish, and 4 before 3x2 in both translations.
    const Case cases[] = {
        {"en", "Grid — 3x2 alandan 4 nokta eklendi", "Grid — 4 points added from a 3x2 area"},
        {"de", "Grid — 3x2 alandan 4 nokta eklendi", "Raster — 4 Punkte aus einem 3x2-Bereich hinzugefügt"},
        {"en", "Düzlem algılandı — sihirbaz açılıyor", "Plane detected — opening the wizard"},
        {"de", "Küre algılandı — sihirbaz açılıyor", "Kugel erkannt — Assistent wird geöffnet"},
        {"en", "Yüzey tanınamadı — 12 örnek, en yakın: Silindir (artık 0.500mm > tolerans 0.300mm). Farklı bir nokta deneyin.",
         "Surface not recognised — 12 samples, closest: Cylinder (residual 0.500mm > tolerance 0.300mm). Try another point."},
        {"de", "Silindir Ø12.000", "Zylinder Ø12.000"},
        {"en", "WCS sıfır: X30.200 Y40.000 Z10.000", "WCS zero: X30.200 Y40.000 Z10.000"},
        {"de", "📏 Mesafe: 5.000 mm", "📏 Abstand: 5.000 mm"},
        {"en", "Frame: tıklamalar delik/pim duvarında — eksen silindirin ekseni alındı (X0.000 Y0.000 Z1.000).",
         "Frame: the clicks lie on a hole/pin wall — the cylinder's axis was taken (X0.000 Y0.000 Z1.000)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turkish);
        set_language(c.language);
        EXPECT_EQ(tr(c.turkish), c.translated);
    }
    // The language setting outlasts the test, so it is put back to Turkish for those that follow.
    // The loop uses EXPECT, so a failed comparison does not skip this.
    set_language("tr");
}
