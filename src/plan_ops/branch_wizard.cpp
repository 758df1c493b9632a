/*
 * Keeps the choices of the new-branch window in the application state, from its opening with
 * defaults to the check that allows confirming. Opening needs an active machine; after that the
 * choose functions each store one choice and adjust the ones that depend on it. Picked points and
 * the finished frame are temporary and are dropped when a choice makes them obsolete. The frame
 * mode differs from the rest: it lives in the parameters, so changing it is an undo step and marks
 * the parameters as changed.
 */
#include "plan_ops/branch_wizard.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/snapshots.h"
#include "plan/wcs_method_choice.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

namespace {

// Shared by choose_extended_offset, which writes the register text, and extended_offset_of, which
// reads it back, so the two agree.
constexpr std::string_view kExtendedPrefix = "G54.1 P";
constexpr std::uint32_t kMaxExtendedOffset = 300;

// The picks and the frame go together, so that a new frame starts without points left from the
// last one.
void drop_frame(AppStateRes& state) {
    state.pending_picks.clear();
    state.pending_pick_normals.clear();
    state.new_branch_frame.reset();
}

}  // namespace

std::optional<std::string> active_branch_label(const AppStateRes& state) {
    if (!state.active_group) return std::nullopt;
    for (const PointGroup& g : state.groups) {
        if (g.id == *state.active_group) return fmt::format("Aktif: {}", g.name);
    }
    // An active id without a matching group still gives a label, unlike having no active group at
    // all.
    return std::string("Aktif: ?");
}

bool open_new_branch_window(AppStateRes& state) {
    // Checked before any wizard field is touched, so a refusal leaves earlier choices as they
    // were.
    if (state.active_machine_record() == nullptr) {
        // The next step is the machine library: it opens, so the click leads somewhere.
        log_message(state,
                    "Önce bir makine seçin — MAKİNE KÜTÜPHANESİ'nden makine tanımlayıp aktif edin. Dal yapısı (makine "
                    "sıfırı adları, kod üretimi) kontrol ünitesine göre şekillenir.",
                    LogLevel::Warning);
        state.show_machine_library = true;
        return false;
    }
    state.new_branch_open = true;
    state.new_branch_purpose = "measure";
    state.new_branch_axis_mode = "3";
    drop_frame(state);
    state.new_branch_wcs_register = "G54";
    state.new_branch_wcs_axes = "XYZ";
    state.new_branch_wcs_method = "point";
    return true;
}

// The finished frame is left in place here; the next opening drops it.
void close_new_branch_window(AppStateRes& state) {
    state.new_branch_open = false;
    state.pending_picks.clear();
    state.pending_pick_normals.clear();
    state.wcs_pick_armed = false;
}

void hold_new_branch_pick_mode(AppStateRes& state) {
    // Frame picking lasts only until the frame exists. Any other pick mode falls back to orbiting
    // at once.
    if (state.pick_mode != PickMode::Frame || state.new_branch_frame) state.pick_mode = PickMode::Orbit;
}

void choose_branch_purpose(AppStateRes& state, std::string_view purpose) {
    state.new_branch_purpose = std::string(purpose);
    // A wcs branch is held to three axes, so a frame picked earlier no longer applies. Other
    // purposes keep the axis mode and the frame.
    if (purpose != "wcs") return;
    state.new_branch_axis_mode = "3";
    drop_frame(state);
}

void choose_axis_mode(AppStateRes& state, std::string_view axis_mode) {
    state.new_branch_axis_mode = std::string(axis_mode);
    // Five axes need some frame mode, so "none" becomes "cycle800"; a mode already chosen, such as
    // "tcp", is kept. Going back to "3" leaves the frame mode alone.
    if (axis_mode == "5" && state.params.frame_mode == "none") choose_frame_mode(state, "cycle800");
}

void choose_frame_mode(AppStateRes& state, std::string_view frame_mode) {
    if (state.params.frame_mode == frame_mode) return;
    // Pushed before the change, so that undo brings back the old mode.
    push_undo(state);
    state.params.frame_mode = std::string(frame_mode);
    state.params_changed = true;
}

void start_frame_pick(AppStateRes& state) { state.pick_mode = PickMode::Frame; }

void restart_frame_pick(AppStateRes& state) {
    drop_frame(state);
    state.pick_mode = PickMode::Frame;
}

void choose_written_axes(AppStateRes& state, std::string_view axes) {
    state.new_branch_wcs_axes = std::string(axes);
    state.new_branch_axes_chosen = true;
}

void choose_wcs_method(AppStateRes& state, std::optional<std::string_view> method) {
    // A missing or unrecognised method falls back to "point", so the field never holds an unknown
    // one.
    state.new_branch_wcs_method = method && is_chosen_wcs_method(*method) ? std::string(*method) : std::string("point");
}

void choose_wcs_register(AppStateRes& state, std::string_view wcs_register) {
    state.new_branch_wcs_register = std::string(wcs_register);
}

void choose_extended_offset(AppStateRes& state, std::uint32_t number) {
    // Held to 1 … 300: 0 gives "G54.1 P1" and 500 gives "G54.1 P300".
    state.new_branch_wcs_register = fmt::format("{}{}", kExtendedPrefix, std::clamp<std::uint32_t>(number, 1, kMaxExtendedOffset));
}

// Without a machine, or with any control other than these two, the answer is "siemens". For these
// two the view refers to the machine's own text, so it must not outlive that record.
std::string_view active_control(const AppStateRes& state) {
    const Machine* machine = state.active_machine_record();
    if (machine != nullptr && (machine->control_unit == "fanuc" || machine->control_unit == "heidenhain")) {
        return machine->control_unit;
    }
    return "siemens";
}

ExtendedOffset extended_offset_of(std::string_view wcs_register) {
    if (!wcs_register.starts_with(kExtendedPrefix)) return {false, 1};
    std::string_view digits = wcs_register.substr(kExtendedPrefix.size());
    // std::from_chars accepts no plus sign, so one is removed by hand: "+12" reads as 12.
    if (digits.starts_with('+')) digits.remove_prefix(1);
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole rest must be a number. Empty text, "12a" or a value too large for 64 bits still
    // counts as extended, but with offset 1.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return {true, 1};
    // Clamped in 64 bits before narrowing, so 5000000000 becomes 300 instead of wrapping round.
    return {true, static_cast<std::uint32_t>(std::clamp<std::uint64_t>(number, 1, kMaxExtendedOffset))};
}

// The keys mean the same choice for each control and only the labels change, so a stored
// frame_mode survives a change of machine, except "trans_rot", which is offered only in the last
// list. That list also serves any control not named here.
std::vector<FrameModeChoice> frame_mode_choices(std::string_view control) {
    constexpr std::string_view none_hover =
        "Kodda düzlem çevirme komutu YOK — güvenli yol yine frame eksenini izler ama koordinatlar dünya çerçevesinde "
        "kalır.";
    constexpr std::string_view trans_rot_hover = "Siemens'e özel: fiziksel dönüş olmadan programlama çerçevesini çevirir.";
    constexpr std::string_view static_hover =
        "Statik eğik düzlem (3+2): parça/kafa düzleme döner, ölçüm o düzlemde yapılır. Şablonu Makine Kütüphanesi'nde "
        "düzenlenir.";
    constexpr std::string_view tcp_hover =
        "Gerçek simultane 5 eksen: kontrol takım ucunu programlanan noktada tutar, döner eksenler hareket sırasında "
        "yönlenir. Şablonu Makine Kütüphanesi'nde.";
    if (control == "fanuc") {
        return {{"none", "Kapalı", none_hover},
                {"cycle800", "G68.2 TWP (3+2)", static_hover},
                {"tcp", "G43.4 (Simultane)", tcp_hover}};
    }
    if (control == "heidenhain") {
        return {{"none", "Kapalı", none_hover},
                {"cycle800", "PLANE SPATIAL (3+2)", static_hover},
                {"tcp", "FUNCTION TCPM (Simultane)", tcp_hover}};
    }
    return {{"none", "Kapalı", none_hover},
            {"trans_rot", "TRANS/ROT", trans_rot_hover},
            {"cycle800", "CYCLE800 (3+2)", static_hover},
            {"tcp", "TRAORI (Simultane)", tcp_hover}};
}

bool can_confirm_new_branch(const AppStateRes& state, std::string_view distance_a, std::string_view distance_b) {
    // Holds for every purpose: five axes cannot be confirmed before the frame is picked.
    if (state.new_branch_axis_mode == "5" && !state.new_branch_frame) return false;
    if (state.new_branch_purpose != "distance") return true;
    // The two distance entries are given together or not at all: "a" with an empty second is
    // refused, and so is the same text twice, while two empty ones pass.
    if (distance_a.empty() != distance_b.empty()) return false;
    return distance_a.empty() || distance_a != distance_b;
}
