// The new-branch window: its choices, the confirmation with the work-offset clash check, and the
// branch that create_branch builds.
#include "plan_ops/branch_creation.h"
#include "plan_ops/branch_wizard.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>

using namespace plan_fixtures;

namespace {

AppStateRes with_machine(std::string control = "siemens") {
    AppStateRes s;
    s.machines.push_back(Machine{});
    s.machines[0].control_unit = std::move(control);
    // An index into machines, not an id: 0 is the only valid value here, and the first test uses 1
    // to point past the end.
    s.active_machine = 0;
    return s;
}

AppStateRes opened(std::string control = "siemens") {
    AppStateRes s = with_machine(std::move(control));
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so cannot be
    // used in a function that returns one.
    EXPECT_TRUE(open_new_branch_window(s));
    return s;
}

// The first triple comes back as frame_pivot of a created branch. The second has length 1 (0.36 +
// 0.64 = 1), so it can serve as a direction without scaling.
const PickFrame kFrame{{1, 2, 3}, {0, 0.6f, 0.8f}};

}  // namespace

TEST(BranchWizard, OpensOnlyWithAnActiveMachineAndWithFreshChoices) {
    AppStateRes none;
    EXPECT_FALSE(open_new_branch_window(none));
    AppStateRes beyond = with_machine();
    // With one machine in the list, index 1 lies past its end. Such a selection must be refused
    // just like having none, before anything reads the machine.
    beyond.active_machine = 1;
    EXPECT_FALSE(open_new_branch_window(beyond));
    for (const AppStateRes* s : {&none, &beyond}) {
        EXPECT_FALSE(s->new_branch_open);
        EXPECT_TRUE(s->show_machine_library);  // the next step opens instead of a console line only
        EXPECT_EQ(s->log.back().level, LogLevel::Warning);
        EXPECT_TRUE(s->log.back().text.starts_with("Önce bir makine seçin"));
    }

    AppStateRes s = opened();
    // From here each choice is moved off its starting value, so that the checks after the second
    // opening prove a reset and not merely untouched defaults.
    choose_branch_purpose(s, "distance");
    s.pending_picks = {{1, 1, 1}};
    s.new_branch_frame = kFrame;
    s.new_branch_wcs_register = "G57";
    s.new_branch_axes_chosen = true;
    ASSERT_TRUE(open_new_branch_window(s));  // opening again starts over
    EXPECT_TRUE(s.new_branch_open);
    EXPECT_EQ(s.new_branch_purpose, "measure");
    EXPECT_EQ(s.new_branch_axis_mode, "3");
    EXPECT_TRUE(s.pending_picks.empty());
    EXPECT_FALSE(s.new_branch_frame);
    EXPECT_EQ(s.new_branch_wcs_register, "G54");
    EXPECT_EQ(s.new_branch_wcs_axes, "XYZ");
    EXPECT_TRUE(s.new_branch_axes_chosen);  // left as it was
    // Opening changes only the state of the window and not the plan, so it must not leave a step
    // for the user to undo.
    EXPECT_TRUE(s.undo_stack.empty());
}

TEST(BranchWizard, ActiveBranchLabelNamesTheBranchOrAQuestionMark) {
    AppStateRes state;
    EXPECT_EQ(active_branch_label(state), std::nullopt);
    state.groups = {plan_fixtures::branch(3, "measure", "Üst yüz")};
    state.active_group = 3;
    EXPECT_EQ(active_branch_label(state), std::optional<std::string>("Aktif: Üst yüz"));
    // No group has id 9. An active id without a branch still gives a label, with a question mark
    // for the name, whereas no active id gives no label at all.
    state.active_group = 9;
    EXPECT_EQ(active_branch_label(state), std::optional<std::string>("Aktif: ?"));
}

TEST(BranchWizard, AWorkOffsetBranchDropsTheFrameAndFiveAxesTurnOnTheRotationOutput) {
    AppStateRes s = opened();
    choose_axis_mode(s, "5");
    EXPECT_EQ(s.params.frame_mode, "cycle800");
    EXPECT_EQ(s.undo_stack.size(), 1u);  // the plane-rotation output changes the program
    s.pending_picks = {{1, 1, 1}};
    s.new_branch_frame = kFrame;
    choose_axis_mode(s, "3");
    EXPECT_TRUE(s.new_branch_frame);  // three axes keep the frame for a later switch back
    choose_branch_purpose(s, "wcs");
    EXPECT_EQ(s.new_branch_axis_mode, "3");
    EXPECT_FALSE(s.new_branch_frame);
    EXPECT_TRUE(s.pending_picks.empty());
    choose_branch_purpose(s, "measure");
    EXPECT_EQ(s.new_branch_axis_mode, "3");

    // Five axes need some rotation output, but one that is already set is kept. Only the earlier
    // case, where none had been chosen, switches to "cycle800", so here neither the parameter nor
    // the undo stack may change.
    for (const char* mode : {"trans_rot", "cycle800", "tcp"}) {
        SCOPED_TRACE(mode);
        AppStateRes other = opened();
        other.params.frame_mode = mode;
        choose_axis_mode(other, "5");
        EXPECT_EQ(other.params.frame_mode, mode);
        EXPECT_TRUE(other.undo_stack.empty());
    }

    // The work-offset choice above emptied the frame, so the hold has a pick to wait for. While
    // new_branch_frame is empty it leaves Frame mode on; once the frame is there it puts the mode
    // back to Orbit.
    restart_frame_pick(s);
    EXPECT_EQ(s.pick_mode, PickMode::Frame);
    hold_new_branch_pick_mode(s);
    EXPECT_EQ(s.pick_mode, PickMode::Frame);  // still picking
    s.new_branch_frame = kFrame;
    hold_new_branch_pick_mode(s);
    EXPECT_EQ(s.pick_mode, PickMode::Orbit);  // picked
    // A mode set from elsewhere while the frame is already picked is overruled as well, not only a
    // leftover Frame mode.
    s.pick_mode = PickMode::Grid;
    hold_new_branch_pick_mode(s);
    EXPECT_EQ(s.pick_mode, PickMode::Orbit);
    // Choosing axes also sets new_branch_axes_chosen. A branch created afterwards has
    // wcs_axes_auto off and keeps exactly these axes, as the clash test below checks.
    choose_written_axes(s, "XY");
    EXPECT_TRUE(s.new_branch_axes_chosen);
    EXPECT_EQ(s.new_branch_wcs_axes, "XY");
    close_new_branch_window(s);
    EXPECT_FALSE(s.new_branch_open);
    EXPECT_EQ(s.new_branch_wcs_axes, "XY");
}

TEST(BranchWizard, ControlDecidesTheRotationLabelsAndTheExtendedOffsets) {
    EXPECT_EQ(active_control(AppStateRes{}), "siemens");
    EXPECT_EQ(active_control(with_machine("fanuc")), "fanuc");
    // A control that is not known falls back to "siemens", the same answer as for a state without
    // any machine, so callers always get a name they have labels for.
    EXPECT_EQ(active_control(with_machine("okuma")), "siemens");
    // The views are kept after the list from frame_mode_choices may be gone, so each label must
    // refer to text that outlives that list, such as a literal.
    const auto labels = [](std::string_view control) {
        std::vector<std::string_view> out;
        for (const FrameModeChoice& c : frame_mode_choices(control)) out.push_back(c.label);
        return out;
    };
    EXPECT_EQ(labels("siemens"),
              (std::vector<std::string_view>{"Kapalı", "TRANS/ROT", "CYCLE800 (3+2)", "TRAORI (Simultane)"}));
    EXPECT_EQ(labels("fanuc"), (std::vector<std::string_view>{"Kapalı", "G68.2 TWP (3+2)", "G43.4 (Simultane)"}));
    EXPECT_EQ(labels("heidenhain"),
              (std::vector<std::string_view>{"Kapalı", "PLANE SPATIAL (3+2)", "FUNCTION TCPM (Simultane)"}));

    // The flag tells whether the text is an extended offset, the number which one. Numbers are
    // held within 1 to 300: 0 becomes 1 and 999 becomes 300. A missing or unreadable number also
    // counts as 1, and a leading plus sign is accepted.
    const std::pair<std::string_view, ExtendedOffset> cases[] = {
        {"G54", {false, 1}},       {"G54.1 P7", {true, 7}},  {"G54.1 P+12", {true, 12}}, {"G54.1 P", {true, 1}},
        {"G54.1 Pabc", {true, 1}}, {"G54.1 P0", {true, 1}},  {"G54.1 P999", {true, 300}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(extended_offset_of(text), expected);
    }
    AppStateRes s = opened("fanuc");
    choose_extended_offset(s, 48);
    EXPECT_EQ(s.new_branch_wcs_register, "G54.1 P48");
    // The same lower limit holds when writing: 0 is stored as P1, so the register text reads back
    // as the number it was written with.
    choose_extended_offset(s, 0);
    EXPECT_EQ(s.new_branch_wcs_register, "G54.1 P1");
}

TEST(BranchCreation, BuildsTheBranchFromTheChoices) {
    struct Case {
        const char* name;
        const char* purpose;
        const char* axes;
        bool frame;
        // Differs from axes only for a work offset, which is turned into a three-axis branch. The
        // frame survives only where this ends up as "5".
        const char* axis_mode_after;
        bool frame_after;
        bool report;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"five-axis measuring branch", "measure", "5", true, "5", true, true, {"Dal 3 açıldı (ölçme, 5 eksen)"}},
        {"three axes after a frame was picked", "measure", "3", true, "3", false, true,
         {"Dal 3 açıldı (ölçme, 3 eksen)"}},
        {"work offset is always three-axis", "wcs", "5", true, "3", false, false,
         {"Dal 3 açıldı (WCS belirleme, 3 eksen)"}},
        {"distance branch asks for two clicks", "distance", "3", false, "3", false, false,
         {"Dal 3 açıldı (mesafe ölçümü, 3 eksen)",
          "Mesafe dalı açık — modelde İKİ nokta tıklayın; mesafe gerçek dokunuşlardan makinede hesaplanır."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s = opened();
        s.groups = {branch(4, "measure", "Dal 1"), branch(4, "measure", "Dal 2")};  // a repeated id is repaired first
        // Deliberately behind the ids in use, so that create_branch must lift the counter past 4
        // before it hands out an id.
        s.next_feature_id = 2;
        // The fields are set directly and not through choose_branch_purpose, which would already
        // have dropped the frame. The work-offset row thus shows that create_branch enforces three
        // axes and no frame by itself.
        s.new_branch_purpose = c.purpose;
        s.new_branch_axis_mode = c.axes;
        if (c.frame) s.new_branch_frame = kFrame;
        const std::uint64_t id = create_branch(s);
        // Both old branches start with id 4. The first keeps it, the second is renumbered to 5,
        // the new branch takes 6 and the counter is left at 7.
        EXPECT_EQ(id, 6u);
        EXPECT_EQ(s.groups[1].id, 5u);
        EXPECT_EQ(s.next_feature_id, 7u);
        const PointGroup& g = s.groups.back();
        EXPECT_EQ(g.id, id);
        EXPECT_EQ(g.name, "Dal 3");
        EXPECT_EQ(g.purpose, c.purpose);
        EXPECT_EQ(g.axis_mode, c.axis_mode_after);
        EXPECT_EQ(g.frame_axis.has_value(), c.frame_after);
        if (c.frame_after) EXPECT_EQ(*g.frame_pivot, (Float3{1, 2, 3}));
        EXPECT_EQ(g.report_enabled, c.report);
        EXPECT_EQ(g.wcs_register, "G54");
        EXPECT_EQ(g.wcs_axes, "XYZ");
        // The axes were not chosen by hand in this window, so they stay with the rules, which may
        // later replace "XYZ" by what the branch really measures.
        EXPECT_TRUE(g.wcs_axes_auto);
        EXPECT_EQ(g.wcs_method, "point");
        EXPECT_EQ(g.tol_lower, -0.05f);
        EXPECT_EQ(g.tol_upper, 0.05f);
        EXPECT_EQ(s.active_group, id);
        EXPECT_EQ(s.branch_order.back(), (BranchOrderEntry{U'g', id}));
        std::vector<std::string> logged;
        for (const LogEntry& e : s.log) logged.push_back(e.text);
        // Compares the whole log, so an extra line fails too: repairing the repeated id must stay
        // silent.
        EXPECT_EQ(logged, c.messages);
        EXPECT_FALSE(s.new_branch_open);
        EXPECT_EQ(s.new_branch_purpose, "measure");
        EXPECT_FALSE(s.new_branch_frame);
        // Repairing the ids, adding the branch and making it active count as a single step, and
        // one undo takes the branch away again.
        ASSERT_EQ(s.undo_stack.size(), 1u);
        ASSERT_TRUE(undo(s));
        EXPECT_EQ(s.groups.size(), 2u);
    }
    // The distance tool passes its two references and needs no hint.
    AppStateRes s = opened();
    // Both references are handed over at creation, so the request for two clicks would be
    // pointless; the single log line is the one saying that the branch was opened.
    s.new_branch_purpose = "distance";
    create_branch(s, "Point#3", "Circle 1");
    EXPECT_EQ(s.groups.back().distance_a, "Point#3");
    EXPECT_EQ(s.groups.back().distance_b, "Circle 1");
    EXPECT_EQ(s.log.size(), 1u);
}

TEST(BranchCreation, AWorkOffsetBranchMayNotWriteAnAxisTwice) {
    struct Case {
        const char* name;
        const char* control;
        const char* existing_register;
        const char* new_register;
        const char* new_axes;
        std::optional<std::string> refusal;
    };
    const std::string tail = " — aynı eksene ikinci bir WCS dalı açılamaz. Farklı bir makine sıfırı seçin veya mevcut dalı silin.";
    // A clash needs the same register and at least one shared axis. Against an existing "XY", a
    // new "XYZ" is refused for XY only, "YX" is reported as YX because the new branch sets the
    // order, and "Z" passes. On Heidenhain the message shows G54 as PN1.
    const Case cases[] = {
        {"same register, shared axes", "siemens", "G54", "G54", "XYZ", "G54 sıfırının XY ekseni zaten 'Dal 1' dalında yazılıyor" + tail},
        {"axes in the new branch's order", "siemens", "G54", "G54", "YX", "G54 sıfırının YX ekseni zaten 'Dal 1' dalında yazılıyor" + tail},
        {"an axis of its own", "siemens", "G54", "G54", "Z", std::nullopt},
        {"another register", "siemens", "G54", "G55", "XYZ", std::nullopt},
        {"Heidenhain names the preset", "heidenhain", "G54", "G54", "X", "PN1 sıfırının X ekseni zaten 'Dal 1' dalında yazılıyor" + tail},
        {"Fanuc extended offset", "fanuc", "G54.1 P2", "G54.1 P2", "XYZ", "G54.1 P2 sıfırının XY ekseni zaten 'Dal 1' dalında yazılıyor" + tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateRes s = opened(c.control);
        PointGroup existing = branch(1, "wcs", "Dal 1");
        existing.wcs_register = c.existing_register;
        existing.wcs_axes = "XY";
        s.groups = {existing, branch(2, "measure", "Dal 2")};
        s.groups[1].wcs_axes = "XYZ";  // a measuring branch writes no offset
        choose_branch_purpose(s, "wcs");
        s.new_branch_wcs_register = c.new_register;
        choose_written_axes(s, c.new_axes);
        const std::optional<std::uint64_t> created = confirm_new_branch(s);
        EXPECT_EQ(created.has_value(), !c.refusal.has_value());
        if (c.refusal) {
            EXPECT_EQ(s.log.back().text, *c.refusal);
            EXPECT_EQ(s.log.back().level, LogLevel::Warning);
            // A refusal leaves the window open with the plan and the undo stack untouched, so the
            // user can pick another register or other axes and confirm again.
            EXPECT_TRUE(s.new_branch_open);
            EXPECT_EQ(s.groups.size(), 2u);
            EXPECT_TRUE(s.undo_stack.empty());
        } else {
            // choose_written_axes marked the axes as the user's own, so the branch must not leave
            // them to the rules, unlike the branches built in the previous test.
            EXPECT_FALSE(s.groups.back().wcs_axes_auto);
            EXPECT_EQ(s.groups.back().wcs_axes, c.new_axes);
            EXPECT_EQ(s.pick_mode, PickMode::Orbit);
        }
    }
}

TEST(BranchCreation, ConfirmationSetsThePickModeAndRefusesFiveAxesWithoutAFrame) {
    AppStateRes s = opened();
    choose_branch_purpose(s, "distance");
    ASSERT_TRUE(confirm_new_branch(s));
    // A distance branch goes straight to picking points, since its two ends are clicked on the
    // model next. The work-offset branches above return to Orbit.
    EXPECT_EQ(s.pick_mode, PickMode::Point);

    AppStateRes five = opened();
    choose_axis_mode(five, "5");
    EXPECT_FALSE(can_confirm_new_branch(five));
    // Confirming checks readiness itself and does not rely on the caller having asked
    // can_confirm_new_branch. Once the frame is filled in, the same window can be confirmed
    // without further changes.
    EXPECT_FALSE(confirm_new_branch(five));
    EXPECT_TRUE(five.groups.empty());
    five.new_branch_frame = kFrame;
    ASSERT_TRUE(confirm_new_branch(five));
    EXPECT_TRUE(five.groups.back().frame_axis);

    // Cancelling ends everything tied to picking: the mode, the frame and the armed zero-point
    // pick. The purpose stays as chosen, which does no harm because the next opening sets it back
    // to "measure".
    AppStateRes cancelled = opened();
    cancelled.pick_mode = PickMode::Frame;
    cancelled.new_branch_frame = kFrame;
    cancelled.wcs_pick_armed = true;
    choose_branch_purpose(cancelled, "distance");
    cancel_new_branch(cancelled);
    EXPECT_FALSE(cancelled.new_branch_open);
    EXPECT_EQ(cancelled.pick_mode, PickMode::Orbit);
    EXPECT_FALSE(cancelled.new_branch_frame);
    EXPECT_FALSE(cancelled.wcs_pick_armed);
    EXPECT_EQ(cancelled.new_branch_purpose, "distance");
    EXPECT_TRUE(cancelled.groups.empty());
}

TEST(BranchWizard, ReadinessOfTheNewBranch) {
    struct Case {
        const char* purpose;
        const char* axis_mode;
        bool framed;
        // The two ends are arguments of the readiness check and not part of the window's state; an
        // empty text means that end has not been given.
        const char* distance_a;
        const char* distance_b;
        bool ready;
    };
    const Case cases[] = {
        // Five axes wait for the frame, whatever the purpose.
        {"measure", "5", false, "", "", false},
        {"wcs", "5", false, "", "", false},
        {"distance", "5", false, "Point#1", "Point#2", false},
        {"measure", "5", true, "", "", true},
        {"distance", "5", true, "Point#1", "Point#2", true},
        // A distance branch: neither end or two different ones.
        {"distance", "3", false, "", "", true},
        {"distance", "3", false, "Point#1", "Point#2", true},
        {"distance", "3", false, "Point#1", "", false},
        {"distance", "3", false, "", "Point#2", false},
        {"distance", "3", false, "Point#1", "Point#1", false},
        // The references mean nothing to the other purposes; a work offset needs no zero point yet.
        {"measure", "3", false, "Point#1", "", true},
        {"wcs", "3", false, "", "", true},
        {"", "3", false, "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.purpose << " " << c.axis_mode << " " << c.framed << " '" << c.distance_a
                                        << "' '" << c.distance_b << "'");
        AppStateRes s = opened();
        // Written directly and not through the choosers, so that each row tests exactly the
        // combination it lists, without side effects such as a dropped frame or a changed rotation
        // output.
        s.new_branch_purpose = c.purpose;
        s.new_branch_axis_mode = c.axis_mode;
        if (c.framed) s.new_branch_frame = kFrame;
        EXPECT_EQ(can_confirm_new_branch(s, c.distance_a, c.distance_b), c.ready);
    }
}
