// The point approach editor on a small plan: what opening shows, what "Uygula" makes of the typed
// texts (tables of edits and resulting points, refusals with their messages), and that the editor
// stays on its point whatever happens to the list while it is open.
#include "plan_ops/point_editor.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "plan_ops/plan_edit.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace plan_fixtures;

namespace {

using Texts = std::array<std::string, 3>;

// Four points, global safe distance 10 mm:
//   #7  on a top face, approach along its normal, free space of 4 mm measured above it;
//   #8  more decimals than the window shows, "+X" with its own approach (2.2504) and retract (1.5);
//   #9  a hole-ring point 5 mm from its ring centre, no distances of its own;
//   #10 a hand-placed approach point 50 mm above it.
AppStateRes editor_plan() {
    // Ids 7 to 10 sit at indexes 0 to 3, so a check that mixes up an id with a list position fails
    // instead of passing by luck.
    AppStateRes s;
    s.params.approach = 10.0f;
    ProbePoint top = point(7, {12.5f, -3, 0});
    top.clearance = 4.0f;
    ProbePoint side = point(8, {1.23456f, 2, 3}, {-1, 0, 0}, "+X");
    side.approach_dist = 2.2504f;
    side.retract_dist = 1.5f;
    ProbePoint ring = point(9, {5, 0, 0}, {-1, 0, 0});
    ring.hole_ring = true;
    ring.ring_center = Float3{0, 0, 0};
    ProbePoint placed = point(10);
    placed.approach_pos = Float3{0, 0, 50};
    s.points = {top, side, ring, placed};
    // One above the highest id in use, so a point added later cannot collide with these four.
    s.next_id = 11;
    return s;
}

// The window's texts and direction choices copied out of the state, so that the state can change
// afterwards while the copy is compared. It is filled by position in shown(), and several
// neighbours share a type: swapping two members here or there still compiles and silently compares
// the wrong texts.
struct Opened {
    Texts position;
    // An index into the direction choices, not a sign or an angle. In the cases below 1 is stored
    // as "-Z", 5 as "-X" and 6 belongs to "+X"; a point that was given no direction of its own
    // shows 0.
    std::uint8_t approach_dir;
    std::uint8_t retract_dir;
    std::string approach_dist;
    std::string retract_dist;
    Texts approach_point;
    Texts retreat_point;
};

Opened shown(const AppStateRes& s) {
    // The order must follow the members of Opened, because the aggregate is initialised by
    // position.
    return {{s.edit_x_text, s.edit_y_text, s.edit_z_text}, s.edit_approach_dir, s.edit_retract_dir,
            s.edit_approach_dist_text, s.edit_retract_dist_text, s.edit_approach_pt_texts, s.edit_retreat_pt_texts};
}

// Reduces the plan to id and X in list order. That is enough to see which points remain, in what
// order they stand, and which of them received the typed X.
std::vector<std::pair<std::uint64_t, float>> ids_and_x(const AppStateRes& s) {
    std::vector<std::pair<std::uint64_t, float>> out;
    for (const ProbePoint& p : s.points) out.emplace_back(p.id, p.pos.x);
    return out;
}

// The refusal for a text that does not read as a finite number, whether it stands in a position, a
// distance or an end point.
constexpr const char* kInvalid = "Geçersiz koordinat veya mesafe.";
// The refusal for a distance that does read as a number but is below 0.001, zero and negatives
// included. A blank distance is no error: it means automatic.
constexpr const char* kShortDistance = "Yaklaşma ve uzaklaşma mesafesi en az 0.001 mm olmalı (boş = Oto).";

}  // namespace

// Each case opens a fresh plan by list index, compares every text with the table, then runs one
// frame step to prove that merely showing the window alters nothing. The tail covers an index past
// the end and a repeated id.
TEST(PointEditor, OpeningFillsEveryTextFromTheStoredPoint) {
    struct Case {
        std::size_t index;
        Opened expected;
    };
    // Positions and end points show four decimals, distances three. For #8, moving towards +X
    // means starting on the -X side: 1.23456 - 2.2504 = -1.01584 gives "-1.0158", and the retreat
    // 1.23456 - 1.5 = -0.26544 gives "-0.2654". For #10 the hand-placed 50 counts for the approach
    // alone; its retreat keeps the automatic 10.
    const Case cases[] = {
        // Free space caps the automatic distance: min(10, 4) on both sides of a surface-normal point.
        {0, {{"12.5000", "-3.0000", "0.0000"}, 0, 0, "", "", {"12.5000", "-3.0000", "4.0000"},
             {"12.5000", "-3.0000", "4.0000"}}},
        {1, {{"1.2346", "2.0000", "3.0000"}, 6, 0, "2.250", "1.500", {"-1.0158", "2.0000", "3.0000"},
             {"-0.2654", "2.0000", "3.0000"}}},
        // A ring point comes from and goes back to its ring centre.
        {2, {{"5.0000", "0.0000", "0.0000"}, 0, 0, "", "", {"0.0000", "0.0000", "0.0000"},
             {"0.0000", "0.0000", "0.0000"}}},
        {3, {{"0.0000", "0.0000", "0.0000"}, 0, 0, "", "", {"0.0000", "0.0000", "50.0000"},
             {"0.0000", "0.0000", "10.0000"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        AppStateRes s = editor_plan();
        open_point_editor(s, c.index);
        // The editor is opened by index but remembers the id, which is what keeps it on its point
        // when the list is reordered later.
        const std::uint64_t id = s.points[c.index].id;
        EXPECT_EQ(s.editing_point_id, id);
        EXPECT_EQ(s.selection, (Selection{0, id}));
        const Opened o = shown(s);
        EXPECT_EQ(o.position, c.expected.position);
        EXPECT_EQ(o.approach_dir, c.expected.approach_dir);
        EXPECT_EQ(o.retract_dir, c.expected.retract_dir);
        EXPECT_EQ(o.approach_dist, c.expected.approach_dist);
        EXPECT_EQ(o.retract_dist, c.expected.retract_dist);
        EXPECT_EQ(o.approach_point, c.expected.approach_point);
        EXPECT_EQ(o.retreat_point, c.expected.retreat_point);
        // The texts as opened are kept beside the editable ones. They must start out equal,
        // otherwise an untouched end point would look typed.
        EXPECT_EQ(s.edit_approach_pt_initial, c.expected.approach_point);
        EXPECT_EQ(s.edit_retreat_pt_initial, c.expected.retreat_point);
        const std::optional<PointEditorView> view = point_editor_frame(s);
        // Fatal on failure, because the lines below dereference the optional.
        ASSERT_TRUE(view.has_value());
        EXPECT_EQ(view->title, "Nokta " + std::to_string(c.index + 1) + " — Düzenle");  // its number in the plan, not its id
        // Only #10 holds a stored approach position. The ring point's approach at its ring centre
        // still counts as automatic.
        EXPECT_EQ(view->approach_is_manual, c.index == 3);
        EXPECT_FALSE(view->retreat_is_manual);
        EXPECT_TRUE(s.log.empty());  // nothing changed under the window
    }

    // The valid indexes are 0 to 3. A refused opening must leave both the editor and the selection
    // empty, so the frame step has no view to return.
    AppStateRes s = editor_plan();
    open_point_editor(s, 4);  // one past the end
    EXPECT_FALSE(s.editing_point_id.has_value());
    EXPECT_FALSE(s.selection.has_value());
    EXPECT_FALSE(point_editor_frame(s).has_value());

    // A repeated id: the window shows the first point of that id, the one "Uygula" changes.
    s.points.push_back(point(8, {-40, 0, 0}));
    // Index 4 is the second point with id 8, at X -40, yet the texts come from index 1. Showing
    // -40 while applying to the other point would overwrite a point the user never saw.
    open_point_editor(s, 4);
    EXPECT_EQ(s.edit_x_text, "1.2346");
    s.edit_x_text = "2";
    EXPECT_TRUE(apply_point_editor(s));
    EXPECT_EQ(s.points[1].pos.x, 2.0f);
    EXPECT_EQ(s.points[4].pos.x, -40.0f);
}

// Each case opens the editor, changes the texts as a user would, applies, and compares the whole
// point list with the old one plus the single expected change. A stray edit of another field or
// another point therefore fails as well.
TEST(PointEditor, ApplyTurnsTheTypedTextsIntoThePointOrRefusesThem) {
    // Changed and Unchanged both close the window, but only Changed returns true, logs a line and
    // takes an undo step. Refused logs an error, keeps the window open and leaves the plan alone.
    enum class Outcome { Changed, Unchanged, Refused };
    struct Case {
        const char* name;
        std::size_t index;
        // Runs after the editor has opened, so it overwrites texts that were already filled from
        // the stored point.
        std::function<void(AppStateRes&)> edit;
        Outcome outcome;
        std::function<void(ProbePoint&)> expected_change;  // on the stored point
        std::string message;                               // refusal, or the success line
    };
    const auto none = [](ProbePoint&) {};
    // The automatic end points decide several cases. For #10 the automatic approach is at Z 10, so
    // "10.0006" is within 0.001 and clears the stored position; for #7 it is at Z 4, so "4.0015"
    // is 0.0015 away and is stored by hand. Positions are read strictly while distances and end
    // points lose their outer blanks. Success lines round to three decimals: 1.23456 is logged as
    // X1.235.
    const Case cases[] = {
        {"untouched keeps the stored values exactly, not the four decimals shown", 1, [](AppStateRes&) {},
         Outcome::Unchanged, none, ""},
        {"untouched ring point", 2, [](AppStateRes&) {}, Outcome::Unchanged, none, ""},
        {"typed X", 0, [](AppStateRes& s) { s.edit_x_text = "20"; }, Outcome::Changed,
         [](ProbePoint& p) { p.pos.x = 20; }, "Nokta 1 güncellendi — X20.000 Y-3.000 Z0.000"},
        {"typed Z with sign and exponent", 0, [](AppStateRes& s) { s.edit_z_text = "+2.5e1"; }, Outcome::Changed,
         [](ProbePoint& p) { p.pos.z = 25; }, "Nokta 1 güncellendi — X12.500 Y-3.000 Z25.000"},
        {"position read without trimming", 0, [](AppStateRes& s) { s.edit_x_text = " 20"; }, Outcome::Refused, none,
         kInvalid},
        {"decimal comma in a position", 0, [](AppStateRes& s) { s.edit_y_text = "-3,5"; }, Outcome::Refused, none,
         kInvalid},
        {"nan position", 0, [](AppStateRes& s) { s.edit_x_text = "nan"; }, Outcome::Refused, none, kInvalid},
        {"infinite position", 0, [](AppStateRes& s) { s.edit_x_text = "-inf"; }, Outcome::Refused, none, kInvalid},
        {"position beyond f32", 0, [](AppStateRes& s) { s.edit_z_text = "1e39"; }, Outcome::Refused, none, kInvalid},
        {"empty position", 0, [](AppStateRes& s) { s.edit_x_text = ""; }, Outcome::Refused, none, kInvalid},
        {"distance trimmed", 0, [](AppStateRes& s) { s.edit_approach_dist_text = " 3.5\t"; }, Outcome::Changed,
         [](ProbePoint& p) { p.approach_dist = 3.5f; }, "Nokta 1 güncellendi — X12.500 Y-3.000 Z0.000"},
        {"blank distance means automatic", 1, [](AppStateRes& s) { s.edit_retract_dist_text = "  "; },
         Outcome::Changed, [](ProbePoint& p) { p.retract_dist.reset(); },
         "Nokta 2 güncellendi — X1.235 Y2.000 Z3.000"},
        {"zero distance", 0, [](AppStateRes& s) { s.edit_approach_dist_text = "0"; }, Outcome::Refused, none,
         kShortDistance},
        {"negative distance", 1, [](AppStateRes& s) { s.edit_retract_dist_text = "-2"; }, Outcome::Refused, none,
         kShortDistance},
        {"distance below 0.001", 0, [](AppStateRes& s) { s.edit_approach_dist_text = "0.0004"; }, Outcome::Refused,
         none, kShortDistance},
        {"infinite distance", 0, [](AppStateRes& s) { s.edit_approach_dist_text = "inf"; }, Outcome::Refused, none,
         kInvalid},
        {"decimal comma in a distance", 0, [](AppStateRes& s) { s.edit_retract_dist_text = "1,5"; },
         Outcome::Refused, none, kInvalid},
        {"new direction, automatic approach follows it", 0, [](AppStateRes& s) { s.edit_approach_dir = 1; },
         Outcome::Changed, [](ProbePoint& p) { p.dir_mode = "-Z"; }, "Nokta 1 güncellendi — X12.500 Y-3.000 Z0.000"},
        {"new direction keeps a hand-placed approach", 3,
         [](AppStateRes& s) {
             // Only the directions are touched. The approach texts still equal those the window
             // opened with, so the position 50 mm above the point is kept and not recalculated for
             // the new direction.
             s.edit_approach_dir = 5;
             s.edit_retract_dir = 2;
         },
         Outcome::Changed,
         [](ProbePoint& p) {
             p.dir_mode = "-X";
             p.retract_dir_mode = "+Z";
         },
         "Nokta 4 güncellendi — X0.000 Y0.000 Z0.000"},
        {"typing the automatic point (within 0.001) clears the hand-placed one", 3,
         [](AppStateRes& s) { s.edit_approach_pt_texts = {"0", " 0.0000 ", "10.0006"}; }, Outcome::Changed,
         [](ProbePoint& p) { p.approach_pos.reset(); }, "Nokta 4 güncellendi — X0.000 Y0.000 Z0.000"},
        {"typing a point 0.0015 away places it by hand", 0,
         [](AppStateRes& s) { s.edit_approach_pt_texts[2] = "4.0015"; }, Outcome::Changed,
         [](ProbePoint& p) { p.approach_pos = Float3{12.5f, -3, 4.0015f}; },
         "Nokta 1 güncellendi — X12.500 Y-3.000 Z0.000"},
        {"↺ Oto on a hand-placed approach clears it", 3,
         [](AppStateRes& s) { reset_to_automatic(s, EditedEnd::Approach); }, Outcome::Changed,
         [](ProbePoint& p) { p.approach_pos.reset(); }, "Nokta 4 güncellendi — X0.000 Y0.000 Z0.000"},
        {"↺ Oto follows the stored direction, so under a new one it is a hand-placed point", 3,
         [](AppStateRes& s) {
             // The order matters: the direction is chosen first, yet the reset still fills in the
             // automatic point of the stored direction, (0, 0, 10). Under "-X" the automatic
             // approach would lie 10 mm away along X instead, so applying sees a point that
             // differs from it and stores it as placed by hand.
             s.edit_approach_dir = 5;
             reset_to_automatic(s, EditedEnd::Approach);
         },
         Outcome::Changed,
         [](ProbePoint& p) {
             p.dir_mode = "-X";
             p.approach_pos = Float3{0, 0, 10};
         },
         "Nokta 4 güncellendi — X0.000 Y0.000 Z0.000"},
        {"↺ Oto on an automatic approach leaves it automatic under a new direction", 1,
         [](AppStateRes& s) {
             // Unlike the case before, this approach was automatic from the start. The reset
             // writes back the same texts the window opened with, so they count as untouched and
             // the approach follows the new direction.
             s.edit_approach_dir = 1;
             reset_to_automatic(s, EditedEnd::Approach);
         },
         Outcome::Changed, [](ProbePoint& p) { p.dir_mode = "-Z"; }, "Nokta 2 güncellendi — X1.235 Y2.000 Z3.000"},
        {"↺ Oto of the retreat alone changes nothing", 0,
         [](AppStateRes& s) { reset_to_automatic(s, EditedEnd::Retreat); }, Outcome::Unchanged, none, ""},
        {"one retreat axis typed while another holds no number", 1,
         [](AppStateRes& s) {
             // One typed axis makes the whole triple count as edited, and then all three texts
             // must be numbers. The empty Y refuses the edit although X alone is fine.
             s.edit_retreat_pt_texts[0] = "1";
             s.edit_retreat_pt_texts[1] = "";
         },
         Outcome::Refused, none, kInvalid},
        {"approach point on the touched point", 0,
         [](AppStateRes& s) { s.edit_approach_pt_texts = {"12.5", "-3", "0"}; }, Outcome::Refused, none,
         "✗ Nokta 1: yaklaşma noktası geçersiz ya da dokunma noktasıyla çakışıyor."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s = editor_plan();
        // A copy from before the editor opens. It serves as the base of the expected list and as
        // the state that undo has to restore.
        const std::vector<ProbePoint> before = s.points;
        open_point_editor(s, c.index);
        c.edit(s);
        // Taken after the edit and before applying, so a refusal can be checked against what the
        // user typed and not against what the window showed at first.
        const Opened typed = shown(s);
        const bool changed = apply_point_editor(s);
        EXPECT_EQ(changed, c.outcome == Outcome::Changed);
        // Starts from the exact stored floats. For the untouched #8 the stored X is 1.23456 while
        // its text reads 1.2346, so writing the text back would fail this comparison.
        std::vector<ProbePoint> expected = before;
        c.expected_change(expected[c.index]);
        EXPECT_EQ(s.points, expected);
        switch (c.outcome) {
        case Outcome::Changed:
            EXPECT_FALSE(s.editing_point_id.has_value());
            ASSERT_EQ(s.log.size(), 1u);
            EXPECT_EQ(s.log.back().text, c.message);
            EXPECT_EQ(s.log.back().level, LogLevel::Success);
            // Exactly one step, and undoing it must bring back every point. The undo comes last
            // because it replaces the points compared above.
            ASSERT_EQ(s.undo_stack.size(), 1u);
            ASSERT_TRUE(undo(s));
            EXPECT_EQ(s.points, before);
            break;
        case Outcome::Unchanged:
            EXPECT_FALSE(s.editing_point_id.has_value());
            EXPECT_TRUE(s.log.empty());
            EXPECT_TRUE(s.undo_stack.empty());
            break;
        case Outcome::Refused:
            // The plan stays as it was, but the typed texts must survive so the user can correct
            // them without starting again.
            EXPECT_EQ(s.editing_point_id, before[c.index].id);  // stays open with the texts as typed
            EXPECT_EQ(shown(s).position, typed.position);
            EXPECT_EQ(shown(s).approach_dist, typed.approach_dist);
            EXPECT_EQ(shown(s).retreat_point, typed.retreat_point);
            ASSERT_EQ(s.log.size(), 1u);
            EXPECT_EQ(s.log.back().text, c.message);
            EXPECT_EQ(s.log.back().level, LogLevel::Error);
            EXPECT_TRUE(s.undo_stack.empty());
            break;
        }
    }
}

// The editor must find its point by id at every step. Each case moves, removes or displaces #11
// while the window is open, runs the frame step, then sends one button request.
TEST(PointEditor, StaysOnItsPointWhileTheListChangesUnderIt) {
    // The editor is open on #11 (list position 4), added after the last undo step; then the list
    // changes and "Uygula" (X typed as 20) or "🗑 Sil" is pressed.
    using Points = std::vector<std::pair<std::uint64_t, float>>;
    struct Case {
        const char* name;
        std::function<void(AppStateRes&)> disturb;
        bool remove;
        Points after;
        bool still_open;  // after the frame step, before the button
    };
    // X 20 must end up on #11 wherever it stands. In the case that inserts #12 at index 4, an
    // editor that had kept the index would move #12 and leave #11 at 30. In the reversed list,
    // index 4 is #7.
    const Case cases[] = {
        {"a point before it deleted", [](AppStateRes& s) { delete_point(s, 7); }, false,
         {{8, 1.23456f}, {9, 5}, {10, 0}, {11, 20}}, true},
        {"the list reversed", [](AppStateRes& s) { std::reverse(s.points.begin(), s.points.end()); }, false,
         {{11, 20}, {10, 0}, {9, 5}, {8, 1.23456f}, {7, 12.5f}}, true},
        {"another point put at its position",
         [](AppStateRes& s) { s.points.insert(s.points.begin() + 4, point(12, {-8, 0, 0})); }, false,
         {{7, 12.5f}, {8, 1.23456f}, {9, 5}, {10, 0}, {12, -8}, {11, 20}}, true},
        {"the list reversed, then Sil", [](AppStateRes& s) { std::reverse(s.points.begin(), s.points.end()); }, true,
         {{10, 0}, {9, 5}, {8, 1.23456f}, {7, 12.5f}}, true},
        {"an undo takes it away", [](AppStateRes& s) { (void)undo(s); }, false,
         {{7, 12.5f}, {8, 1.23456f}, {9, 5}, {10, 0}}, false},
        {"an undo takes it away, then Sil", [](AppStateRes& s) { (void)undo(s); }, true,
         {{7, 12.5f}, {8, 1.23456f}, {9, 5}, {10, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s = editor_plan();
        // Must come before #11 is added: the snapshot then lacks the point, so a single undo takes
        // it out from under the open window.
        push_undo(s);
        s.points.push_back(point(11, {30, 0, 0}));
        open_point_editor(s, 4);
        c.disturb(s);
        // Counted after the disturbance, since deleting or undoing may change the stack itself.
        // Only what the button does is measured.
        const std::size_t undo_steps = s.undo_stack.size();
        const std::optional<PointEditorView> view = point_editor_frame(s);
        EXPECT_EQ(view.has_value(), c.still_open);
        if (view) {
            EXPECT_EQ(view->point_id, 11u);
        }
        // Typed even when the window has just closed, to show that a late text and a button press
        // have no effect on the remaining points.
        s.edit_x_text = "20";
        // Exactly one of the two requests is set, so each case tests either applying or deleting.
        finish_point_editor_frame(s, PointEditorRequests{.apply = !c.remove, .remove = c.remove});
        EXPECT_EQ(ids_and_x(s), c.after);
        EXPECT_FALSE(s.editing_point_id.has_value());
        // A point that is gone takes no undo step; one that is there takes exactly one.
        EXPECT_EQ(s.undo_stack.size(), undo_steps + (c.still_open ? 1 : 0));
        if (!c.still_open) {
            EXPECT_EQ(s.log.back().text, "⚠ Düzenlenen nokta artık planda yok — düzenleme penceresi kapatıldı.");
        }
    }
}

// An undo can change the point under the window. The texts are then refilled from the plan and the
// typed Y is dropped, since it was typed against values that no longer exist.
TEST(PointEditor, ShowsThePlanAgainWhenAnUndoChangesItsPoint) {
    AppStateRes s = editor_plan();
    push_undo(s);
    // Changed after the snapshot was taken, so the undo below brings X back from 9 to 1.23456.
    s.points[1].pos.x = 9.0f;  // an edit made before the window opened
    open_point_editor(s, 1);
    EXPECT_EQ(s.edit_x_text, "9.0000");
    s.edit_y_text = "7";  // typed, then the user undoes the edit
    ASSERT_TRUE(undo(s));
    // The undo does not touch the texts by itself; this frame step notices the change, refills
    // them and logs an information line.
    ASSERT_TRUE(point_editor_frame(s).has_value());
    EXPECT_EQ(s.edit_x_text, "1.2346");
    EXPECT_EQ(s.edit_y_text, "2.0000");
    EXPECT_EQ(s.log.back().level, LogLevel::Info);
    const std::size_t log_size = s.log.size();
    ASSERT_TRUE(point_editor_frame(s).has_value());  // said once, not every frame
    EXPECT_EQ(s.log.size(), log_size);

    // What the window now shows is the plan itself: applying it changes nothing.
    EXPECT_FALSE(apply_point_editor(s));
    EXPECT_EQ(s.points, editor_plan().points);
    // The only step was used up by the undo above, and applying unchanged texts must not add one.
    EXPECT_TRUE(s.undo_stack.empty());
}

// A changed setting is not a changed point: here the typed texts stay and only the untouched
// automatic end points are recalculated, in contrast to the undo case above.
TEST(PointEditor, KeepsWhatWasTypedWhenTheSafeDistanceChangesUnderIt) {
    AppStateRes s = editor_plan();
    open_point_editor(s, 0);  // #7: automatic approach 4 mm up (its clearance)
    s.edit_x_text = "13";
    s.edit_retract_dist_text = "3.5";
    // The automatic distance is the smaller of the safe distance and the clearance, so it goes
    // from min(10, 4) = 4 to min(2, 4) = 2.
    s.params.approach = 2.0f;  // now below the clearance: the automatic approach point moves down
    ASSERT_TRUE(point_editor_frame(s).has_value());
    EXPECT_EQ(s.edit_x_text, "13");
    EXPECT_EQ(s.edit_y_text, "-3.0000");
    EXPECT_EQ(s.edit_retract_dist_text, "3.5");
    // X still reads 12.5000 although 13 is typed as the position: the automatic point is worked
    // out from the stored point until the edit is applied.
    EXPECT_EQ(s.edit_approach_pt_texts, (Texts{"12.5000", "-3.0000", "2.0000"}));  // untouched: follows
    // What was typed is applied against the new automatic points.
    ASSERT_TRUE(apply_point_editor(s));
    EXPECT_EQ(s.points[0].pos.x, 13.0f);
    EXPECT_EQ(s.points[0].retract_dist, 3.5f);
    // Had the approach text stayed at 4.0000, it would now differ from the automatic 2.0000 and
    // could be taken for a hand-placed point. It must remain automatic.
    EXPECT_FALSE(s.points[0].approach_pos);
}

// How the buttons of one frame are resolved. Deleting comes first and suppresses applying, any
// pressed button closes the window, and a frame without a request leaves it open with the typed
// text not applied.
TEST(PointEditor, FrameRequestsDeleteAloneOrApplyThenClose) {
    struct Case {
        const char* name;
        PointEditorRequests requests;
        // The value the call returns: true when the plan was changed by applying or deleting,
        // false for cancelling or no request.
        bool rebuild;
        std::vector<std::uint64_t> ids_after;
        // Compared only while #7 is still in the plan; the deleting case just fills it with 0.
        float x_of_7;
        std::string last_log;
    };
    const Case cases[] = {
        {"Sil wins over Uygula", {.apply = true, .remove = true}, true, {8, 9, 10}, 0, "Nokta 1 silindi."},
        {"Uygula", {.apply = true}, true, {7, 8, 9, 10}, 20, "Nokta 1 güncellendi — X20.000 Y-3.000 Z0.000"},
        {"İptal or a close control", {.cancel = true}, false, {7, 8, 9, 10}, 12.5f, ""},
        {"nothing pressed", {}, false, {7, 8, 9, 10}, 12.5f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s = editor_plan();
        open_point_editor(s, 0);
        s.edit_x_text = "20";
        EXPECT_EQ(finish_point_editor_frame(s, c.requests), c.rebuild);
        std::vector<std::uint64_t> ids;
        for (const ProbePoint& p : s.points) ids.push_back(p.id);
        EXPECT_EQ(ids, c.ids_after);
        // After deletion the first point is #8, whose X has nothing to do with this case.
        if (ids.front() == 7) {
            EXPECT_EQ(s.points.front().pos.x, c.x_of_7);
        }
        // The log stays empty when nothing was applied or deleted, and calling back() on an empty
        // container is undefined, hence the check first.
        EXPECT_EQ(s.log.empty() ? "" : s.log.back().text, c.last_log);
        const bool pressed = c.requests.apply || c.requests.cancel || c.requests.remove;
        EXPECT_EQ(s.editing_point_id.has_value(), !pressed);
    }
}

// Texts are compared before they are read as numbers. If all three match the opened ones apart
// from outer blanks, the triple is unchanged; otherwise all three must parse as finite numbers.
TEST(PointEditor, EditedTriplesReadAgainstTheirOpenedTexts) {
    // The third text is deliberately no number: it can pass as unchanged, but it makes the triple
    // invalid as soon as another axis is edited.
    const Texts opened{"1.0000", "2.0000", "abc"};
    struct Case {
        Texts edited;
        EditedXyz expected;
    };
    const Case cases[] = {
        {{" 1.0000", "2.0000\t", "abc"}, {EditedXyz::Kind::Unchanged, {}}},          // blanks at the ends only
        {{"1.0000", "2.5", "3"}, {EditedXyz::Kind::Parsed, {1, 2.5f, 3}}},
        {{"1.5", "2.0000", "abc"}, {EditedXyz::Kind::Invalid, {}}},  // the untouched axis is read too
        {{"1,5", "2", "3"}, {EditedXyz::Kind::Invalid, {}}},
        {{"1", "2", "nan"}, {EditedXyz::Kind::Invalid, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edited[0] + "|" + c.edited[1] + "|" + c.edited[2]);
        EXPECT_EQ(parse_edited_xyz(c.edited, opened), c.expected);
    }
}

// Without a usable normal or direction no end points can be calculated. The window must still
// open, with empty end point texts and no automatic points, so the user can repair the point
// there.
TEST(PointEditor, AutomaticPointsRefusedForAPointWithoutAPath) {
    AppStateRes s = editor_plan();
    s.points[0].normal = {0, 0, 0};  // a corrupt record: no direction to come from
    open_point_editor(s, 0);
    EXPECT_EQ(s.edit_approach_pt_texts, (Texts{"", "", ""}));
    const std::optional<PointEditorView> view = point_editor_frame(s);
    ASSERT_TRUE(view.has_value());
    EXPECT_FALSE(view->automatic.has_value());
    reset_to_automatic(s, EditedEnd::Approach);  // nothing to put in
    EXPECT_EQ(s.edit_approach_pt_texts, (Texts{"", "", ""}));

    // A direction of its own gives the point a path again.
    s.edit_approach_dir = 1;
    // Both directions are needed here, one for coming and one for leaving. The end point texts are
    // still empty, but they equal the opened ones, so applying treats them as untouched and does
    // not refuse them.
    s.edit_retract_dir = 2;
    EXPECT_TRUE(apply_point_editor(s));
    EXPECT_EQ(s.points[0].dir_mode, "-Z");
    // The tooltip rounds to three decimals, so 0.0004 reads as 0.000.
    EXPECT_EQ(automatic_point_hover({1, -2.5f, 0.0004f}), "Otomatik: X1.000 Y-2.500 Z0.000");
}
