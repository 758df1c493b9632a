// Every text the plan operations log or show reaches the user translated: real operations are run,
// and their log and the button texts go through both dictionaries.
#include "plan_ops/branch_creation.h"
#include "plan_ops/branch_edits.h"
#include "plan_ops/branch_ordering.h"
#include "plan_ops/branch_settings.h"
#include "plan_ops/branch_wizard.h"
#include "plan_ops/feature_wizard.h"
#include "plan_ops/operations_list.h"
#include "plan_ops/plan_items.h"
#include "plan_ops/point_editor.h"
#include "plan_ops/ring_geometry.h"
#include "plan_ops/similar_holes.h"
#include "plan_ops/tolerance_row.h"

#include "tests/plan/plan_fixtures.h"
#include "../i18n/translated_texts.h"
#include "app/app_state.h"
#include "i18n/translate.h"
#include "plan_ops/plan_edit.h"
#include "ring_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace plan_fixtures;

namespace {

// Only the axis direction and radius vary between the wizard runs; the axis point stays below the
// origin unless a caller moves it.
FitCylinder hole(Vec3 axis, float radius) {
    FitCylinder c;
    c.axis_point = {0, 0, -20};
    c.axis_dir = axis;
    c.radius = radius;
    return c;
}

// A log holding every kind of message the operations write.
std::vector<std::string> operations_log() {
    // All calls up to the similar-holes part share this state, and many depend on what earlier
    // ones left behind. Moving a call can turn a success into a refusal and lose a message from
    // the log.
    AppStateRes s;
    s.machines = {Machine{}};
    open_new_branch_window(s);  // refused: no active machine
    // The machine was already in the list, but opening the window is refused until one is marked
    // active.
    s.active_machine = 0;
    open_new_branch_window(s);
    choose_branch_purpose(s, "wcs");
    choose_written_axes(s, "XY");
    confirm_new_branch(s);  // Dal 1, work offset
    open_new_branch_window(s);
    choose_branch_purpose(s, "wcs");
    confirm_new_branch(s);  // refused: the axes clash
    open_new_branch_window(s);
    choose_axis_mode(s, "5");
    confirm_new_branch(s);  // refused: no frame
    // The window is not reopened after the refusal: changing the purpose is enough for the next
    // confirmation to succeed.
    choose_branch_purpose(s, "distance");
    confirm_new_branch(s);  // Dal 2, distance
    choose_branch_purpose(s, "measure");
    // The returned id is kept, because most of the later edits and the final deletion address this
    // branch.
    const std::uint64_t measure = create_branch(s);  // Dal 3

    s.mesh = ring_models::hole_block(10.0f, 30.0f, false);
    // The stylus and the sensor body are set before the first wizard run, since its reach warning
    // depends on them.
    s.stylus_length = 5.0f;
    s.ball_radius = 1.5f;
    ProbeLibraryItem body;
    body.name = "TP";
    body.cylinders = {{12.0f, 0, 10}};
    s.probe_library.sensors = {body};
    s.selected_sensor_name = "TP";
    s.wizard_hole = true;
    s.wizard_fit = SurfaceFit{hole({0, 0, 1}, 10.0f)};
    apply_feature_wizard(s);  // hole with a reach warning
    s.wizard_fit = SurfaceFit{hole({0, 0, 1}, 9.5f)};
    apply_feature_wizard(s);  // fitted to the wall section
    FitCylinder partial = hole({0, 0, 1}, 10.0f);
    partial.axis_point = {0, 0, 20};
    partial.coverage = CoverageArc{{1, 0, 0}, {0, 1, 0}, 0, 2.0f};
    s.wizard_fit = SurfaceFit{partial};
    apply_feature_wizard(s);  // partial, above the block: laid into its own plane
    s.wizard_hole = false;
    // The axis leans about 70 degrees away from Z, as its Z part is 0.34 of a length close to 1.
    s.wizard_fit = SurfaceFit{hole({0.94f, 0, 0.34f}, 10.0f)};
    apply_feature_wizard(s);  // steep pin: tilt warning
    s.wizard_fit = SurfaceFit{FitPlane{std::nullopt, {0, 0, 0}, {0, 0, 1}}};
    apply_feature_wizard(s);
    s.wizard_fit = SurfaceFit{FitSphere{{0, 0, 50}, 4.0f}};
    apply_feature_wizard(s);
    // A zero normal gives the plane no direction to probe along.
    s.wizard_fit = SurfaceFit{FitPlane{std::nullopt, {0, 0, 0}, {0, 0, 0}}};
    apply_feature_wizard(s);  // refused
    s.groups.push_back(five_axis_branch(90, {0, 0, 0}, {1, 0, 0}));
    s.groups.back().name = "Dal 4";
    // The wizard adds to the active branch, so the five-axis branch has to be active for its frame
    // to refuse the feature.
    s.active_group = 90;
    s.wizard_fit = SurfaceFit{hole({0, 0, 1}, 10.0f)};
    apply_feature_wizard(s);  // refused by the frame
    s.active_group = measure;

    set_branch_direction(s, measure, 2);
    set_branch_common_z(s, measure, -5.0f);
    set_branch_common_z(s, measure, NAN);
    apply_branch_distance_text(s, measure, "3,5");
    apply_branch_distance_text(s, measure, "-1");
    order_branch_points(s, measure, PointOrder::ZigzagX);

    CircleFeature circle;
    circle.id = 500;
    circle.name = "Circle 9";
    circle.is_inner = true;
    s.circles.push_back(circle);
    // A minimal generator for the similar-holes call at the end: it adds an empty circle to the
    // state it is handed and reports success. No real ring is computed, since only the logged text
    // matters.
    const RingGenerator make = [](AppStateRes& st, Vec3, float, Vec3, bool, std::uint64_t, float, const RingSettings&, bool) {
        st.circles.push_back(CircleFeature{});
        return RingOutcome{true, 0};
    };
    s.points.push_back(in_branch(point(9000, {60, 0, 0}), measure));
    // Gives circle 500 a measuring point, so that deleting the circle further down has one to take
    // along.
    s.points.back().feature_id = 500;

    // Replaces whatever operations the earlier steps created, so that index 0 is known to be the
    // report that the next calls refer to.
    s.operations.ops = {Operation{1, "Dal 3 — çap raporu", true, 1, operation_kind::Report{measure}}};
    add_tolerance_operation(s, 0);
    move_operation(s, 0, -1, {});
    remove_operation(s, 9);
    // Called twice because switching off and switching back on log different texts.
    toggle_branch_measure(s, measure);
    toggle_branch_measure(s, measure);
    // Single deletions come first and clearing last. The other way round, the lists would already
    // be empty and mostly refusals would be logged. Clearing runs twice to get both its success
    // text and its nothing-to-clear text.
    delete_point(s, 12345);
    delete_point(s, s.points.front().id);
    delete_circle(s, 500);
    delete_plane(s, 777);
    delete_branch(s, measure);
    clear_all_points(s);
    clear_all_points(s);

    // Similar holes on a model with CAD faces: one ring copied.
    AppStateRes copy;
    // Two holes of equal radius, 30 apart. The selected circle matches them in radius, axis and
    // inner side, which leaves one other hole to copy the ring to.
    ring_models::MeshBuilder b;
    ring_models::add_hole(b, {0, 0, 0}, 5.0f, 10.0f, false);
    ring_models::add_hole(b, {30, 0, 0}, 5.0f, 10.0f, false);
    copy.mesh = b.finish(true);
    CircleFeature selected;
    selected.id = 1;
    selected.name = "Circle 1";
    selected.radius = 5.0f;
    selected.normal = {0, 0, 1};
    selected.is_inner = true;
    copy.circles = {selected};
    apply_to_similar_holes(copy, 1, make);

    std::vector<std::string> texts;
    for (const LogEntry& e : s.log) texts.push_back(e.text);
    for (const LogEntry& e : copy.log) texts.push_back(e.text);
    return texts;
}

}  // namespace

TEST(PlanOpsTexts, EveryLoggedTextIsTranslated) {
    const std::vector<std::string> texts = operations_log();
    // Guards against an empty pass: if an early step were refused and the rest logged little, the
    // translation check would succeed on almost nothing.
    ASSERT_GT(texts.size(), 30u);
    expect_every_text_translated(texts);
}

TEST(PlanOpsTexts, EveryButtonAndLabelIsTranslated) {
    // Sample texts with numbers and names already filled in, because translation has to recognise
    // the finished sentence and not just its fixed part.
    std::vector<std::string> texts{"Uygun (10.000)", "Uyarı (9.980)", "Uygun değil (10.030)", "eşit (Z5.000)",
                                   "farklı: 5.000 … 7.000", "ÖLÇ", "RAPOR", "MESAFE", "Dal 1 — çap raporu — tolerans",
                                   "Circle 1: ölçüm 2 benzer pime uygulandı."};
    for (const char* control : {"siemens", "fanuc", "heidenhain"}) {
        for (const FrameModeChoice& c : frame_mode_choices(control)) {
            // Labels without a Turkish letter are skipped, except those containing "Simultane",
            // which is Turkish but has no special letter to give it away. The hover text is added
            // for every choice.
            if (has_turkish_letter(std::string(c.label)) || c.label.find("Simultane") != std::string_view::npos) {
                texts.emplace_back(c.label);
            }
            texts.emplace_back(c.hover);
        }
    }
    for (const PointOrderChoice& c : point_order_choices()) {
        texts.emplace_back(c.hover);
        // Of the ordering buttons only this label is checked; the others contribute just their
        // hover text.
        if (c.order == PointOrder::Nearest) texts.emplace_back(c.label);
    }
    for (const DirectionButton& b : direction_buttons()) texts.emplace_back(b.hover);
    texts.emplace_back(direction_buttons()[0].label);
    expect_every_text_translated(texts);
}

TEST(PlanOpsTexts, PointEditorAndToleranceTextsAreTranslated) {
    AppStateRes s;
    s.points = {point(1), point(2)};
    open_point_editor(s, 0);
    s.edit_x_text = "1,5";
    apply_point_editor(s);  // refused: not a number
    // Each refusal needs the field before it to be valid again, or the same message would simply
    // repeat. The x text is therefore restored before the distance is spoiled, and the distance is
    // emptied before the approach point is.
    s.edit_x_text = "0.0000";
    s.edit_approach_dist_text = "-1";
    apply_point_editor(s);  // refused: distance
    s.edit_approach_dist_text = "";
    // The point lies at the origin, so this approach point coincides with it and leaves no path to
    // travel.
    s.edit_approach_pt_texts = {"0", "0", "0"};
    apply_point_editor(s);  // refused: on the touch point
    s.points[0].pos.y = 2.0f;
    (void)point_editor_frame(s);  // changed under the window
    s.edit_x_text = "3";
    apply_point_editor(s);
    open_point_editor(s, 0);
    // Point 2 slides into index 0, the index the editor was opened with. The window must notice
    // that its own point is gone and not carry on with the neighbour.
    s.points.erase(s.points.begin());
    (void)point_editor_frame(s);  // gone
    std::vector<std::string> texts;
    for (const LogEntry& e : s.log) texts.push_back(e.text);
    // Three refusals, the change under the window, the last apply and the vanished point make six.
    // The exact count shows that no step stayed silent.
    ASSERT_EQ(texts.size(), 6u);
    // These texts are added by hand because the steps above do not log them: a window title, a
    // hover text and the tolerance warning.
    texts.push_back("Nokta 4 — Düzenle");
    texts.push_back(automatic_point_hover({1, 2, 3}));
    texts.push_back("⚠ Tolerans alarmı sınırları izin verilen aralığa çekildi (alt −10…0, üst 0…10 mm): Dal 1 (0.000 / "
                    "10.000)");
    namespace t = point_editor_text;
    for (std::string_view label : {t::kApproachDirection, t::kRetractDirection, t::kApproachDistance,
                                   t::kApproachDistanceHover, t::kRetractDistance, t::kRetractDistanceHover,
                                   t::kDistanceHint, t::kApproachPoint, t::kRetreatPoint, t::kPointHover, t::kManual,
                                   t::kResetToAutomatic, t::kApply, t::kCancel, t::kDelete, kTolSectionTitle,
                                   kTolAlarmCheckbox, kTolAlarmHover, kTolLowerDrag.label, kTolUpperDrag.label}) {
        texts.emplace_back(label);
    }
    expect_every_text_translated(texts);
}
