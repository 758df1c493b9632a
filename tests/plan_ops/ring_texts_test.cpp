// Every text the ring window's logic logs or shows reaches the user translated: the real functions
// are run into each of their messages, and the texts go through both dictionaries.
#include "plan_ops/contact_angles.h"
#include "plan_ops/ring_confirm.h"
#include "plan_ops/ring_points.h"
#include "plan_ops/ring_window.h"

#include "app/app_state.h"
#include "tests/plan/plan_fixtures.h"
#include "../i18n/translated_texts.h"
#include "ring_models.h"

#include <gtest/gtest.h>

#include <limits>

using namespace plan_fixtures;

namespace {

// Used to reach the "not a valid number" messages, with one field at fault in each call.
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// The calls are made for what they log; whether a ring was created is not looked at here. Most run
// on one state whose log keeps growing, so the order matters: a setting changed on the way stays
// in force for the calls after it.
std::vector<std::string> ring_log() {
    AppStateRes s;
    s.mesh = ring_models::hole_block(10.0f, 30.0f, false);
    const Vec3 up{0, 0, 1};
    RingSettings deep;
    deep.depth_from_edge = 4.0f;
    generate_ring_points(s, {0.8f, 0, -10}, 10.7f, up, true, 4, 0, deep, true);  // seated on the real wall
    generate_ring_points(s, {0, 0, 12}, 10.0f, up, true, 4, 0, {}, true);        // above the part
    generate_ring_points(s, {0, 0, -8}, 10.0f, up, true, 2, 0, {}, true);
    generate_ring_points(s, {0, kNan, -8}, 10.0f, up, true, 4, 0, {}, true);
    // Each of the five settings is wrong in one way, so that one fault cannot hide the message of
    // another. The last is a finite number, but 10 - 20 leaves a negative radius.
    std::vector<RingSettings> refused(5);
    refused[0].allowance = kNan;
    refused[1].depth_from_edge = kNan;
    refused[2].angle_step = kNan;
    refused[3].custom_angles = std::vector<float>{0, kNan, 90};
    refused[4].allowance = 20.0f;
    for (const RingSettings& settings : refused) generate_ring_points(s, {0, 0, -8}, 10.0f, up, true, 4, 0, settings, true);
    generate_ring_points(s, {0, 0, -8}, kNan, up, true, 4, 0, {}, true);
    generate_ring_points(s, {0, 0, -8}, 10.0f, up, true, 4, kNan, {}, true);
    // This axis leans by about 70° from Z, since 0.94 / 0.34 is close to tan 70°, as steep as the
    // hole that gets no level ring in the ring point tests.
    generate_ring_points(s, {0, 0, 8}, 8.0f, {0.94f, 0, 0.34f}, false, 4, 0, {}, true);  // steep pin
    // Set only now, so the rings above are made with the default stylus; from here on it stays at
    // 5, far less than the depth of 20 used next.
    s.stylus_length = 5.0f;
    generate_ring_points(s, {0, 0, -20}, 10.0f, up, true, 4, 0, {}, true);  // reach
    // A second state is needed because the messages about a missing model cannot come from one
    // that has a mesh. Its log is collected separately below.
    AppStateRes no_model;
    generate_ring_points(no_model, {0, 0, 0}, 5.0f, up, false, 4, 0, deep, true);

    // The window: a series, a regeneration that holds and one that fails, refusals, Esc.
    const RingCircle hole{{0, 0, -8}, 10.0f, up};
    s.ring_is_inner = true;
    s.ring_point_count = 4;
    set_ring_series_count(s, 3);
    confirm_ring(s, hole, CylinderFit::None, false);
    // With an edit id set, the confirmation works on an existing ring. The id is set again before
    // the next attempt, so that one does not depend on what the first left behind.
    s.ring_edit_id = s.circles.front().id;
    confirm_ring(s, hole, CylinderFit::None, false);
    s.ring_edit_id = s.circles.front().id;
    s.ring_allowance = 20.0f;
    confirm_ring(s, hole, CylinderFit::None, false);
    // Put back to 0, or the calls below would run into the allowance before they reach their own
    // message.
    s.ring_allowance = 0.0f;
    no_model.ring_series_count = 2;
    confirm_ring(no_model, hole, CylinderFit::None, false);
    // The typed texts fail in different ways: a letter, an infinity, just two angles, a repeated
    // angle, two angles only 3° apart.
    for (const char* typed : {"0, 22,5, 180", "x", "inf 1 2", "0 1", "0 0 180", "0 3 180", "0 20 40"}) {
        s.ring_contact_text = typed;
        confirm_ring(s, hole, CylinderFit::None, false);
    }
    s.ring_contact_text.clear();
    confirm_ring(s, hole, CylinderFit::None, true);
    // Seven number fields are tried, one NaN per round, each in a new state so that the last
    // round's NaN is gone. Field 0 is the start angle.
    for (int field = 0; field < 7; ++field) {
        AppStateRes t;
        t.ring_series_count = 2;
        t.ring_start_angle = field == 0 ? kNan : 0.0f;
        if (field == 1) t.ring_z_override = kNan;
        if (field == 2) t.ring_radius_override = kNan;
        if (field == 3) t.ring_angle_step = kNan;
        if (field == 4) t.ring_allowance = kNan;
        if (field == 5) t.ring_depth_from_edge = kNan;
        if (field == 6) t.ring_series_first = kNan;
        confirm_ring(t, hole, CylinderFit::None, false);
        // The state ends with the round, so its entries are copied into the log that is read
        // below.
        for (const LogEntry& e : t.log) s.log.push_back(e);
    }
    s.circle_picks = {{0, 0, 0}};
    cancel_circle_picks(s);

    std::vector<std::string> texts;
    for (const AppStateRes* state : {&s, &no_model}) {
        for (const LogEntry& e : state->log) texts.push_back(e.text);
    }
    // Both picked kinds are combined with both selected kinds, which gives four calls, including
    // the pairs that match.
    for (bool hole_selected : {true, false}) {
        texts.push_back(ring_kind_mismatch_text(PickedKind::Hole, hole_selected));
        texts.push_back(ring_kind_mismatch_text(PickedKind::Pin, hole_selected));
    }
    AppStateRes summary;
    summary.ring_point_count = 5;
    summary.ring_allowance = 0.3f;
    // The line has two forms, one built from count, start and step and one from contact angles, so
    // it is taken once before and once after the angles are typed.
    texts.push_back(ring_summary_line(summary));
    summary.ring_contact_text = "0 90 180";
    texts.push_back(ring_summary_line(summary));
    return texts;
}

}  // namespace

TEST(RingTexts, EveryLoggedAndShownTextIsTranslated) {
    const std::vector<std::string> texts = ring_log();
    // Guards the check below, which would pass on an empty list. Should the calls above stop
    // logging, this line fails first.
    ASSERT_GT(texts.size(), 40u);
    expect_every_text_translated(texts);
}
