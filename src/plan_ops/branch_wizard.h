// The choices of the new-branch window ("+ Yeni Dal"): what a new branch is for, its axis count,
// the project's plane-rotation output, the three-click frame and, for a work-offset branch, the
// register and axes it writes. Every choice goes straight into the new-branch state; nothing joins
// the plan until the branch is created (branch_creation.h). The plane-rotation output is the
// project's own parameter, and changing it is an undo step.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AppStateRes;

// --- Opening and closing
// "+  Yeni Dal": opens the window with fresh choices when a machine is active; otherwise logs why
// not (warning), opens the machine library and returns false.
bool open_new_branch_window(AppStateRes& state);
// "Aktif: {}" with the active branch's name ("?" when no branch has that id); none without an
// active branch.
[[nodiscard]] std::optional<std::string> active_branch_label(const AppStateRes& state);
// The window's close control or "× Kapat": closes it, drops the frame clicks and a pending
// work-offset zero pick; the other choices stay for the next opening.
void close_new_branch_window(AppStateRes& state);

// While the window is open the frame pick is the only model tool: any other pick mode, and the
// frame pick once a frame is there, fall back to ORBIT. Called every frame the window is shown.
void hold_new_branch_pick_mode(AppStateRes& state);

// --- Choices
// "measure", "wcs" or "distance"; a work-offset branch is always 3-axis, so choosing it drops the
// frame and its clicks.
void choose_branch_purpose(AppStateRes& state, std::string_view purpose);
// "3" or "5"; five axes turn a plane-rotation output of "none" into "cycle800".
void choose_axis_mode(AppStateRes& state, std::string_view axis_mode);
// The project's plane-rotation output: "none", "trans_rot", "cycle800" or "tcp".
void choose_frame_mode(AppStateRes& state, std::string_view frame_mode);
// "📍 Modelde 3 nokta tıkla": the next three model clicks pick the frame.
void start_frame_pick(AppStateRes& state);
// "↺ Yeniden Seç": drops the frame and its clicks and picks again.
void restart_frame_pick(AppStateRes& state);
// The axes a work-offset branch writes ("X" … "XYZ"), chosen by the user.
void choose_written_axes(AppStateRes& state, std::string_view axes);
// The method the work-offset branch finds its zero with (one of `chosen_wcs_methods`), or nothing
// (or any other method): the method follows what the branch measures ("point" until measured).
void choose_wcs_method(AppStateRes& state, std::optional<std::string_view> method);
// "G54" … "G59", always in the G form.
void choose_wcs_register(AppStateRes& state, std::string_view wcs_register);
// Fanuc's extended offsets: writes "G54.1 P{n}" with n held to 1 … 300.
void choose_extended_offset(AppStateRes& state, std::uint32_t number);

// --- Reading the choices
// "fanuc" or "heidenhain" for an active machine with that control; "siemens" for every other
// control and without an active machine.
[[nodiscard]] std::string_view active_control(const AppStateRes& state);
// Whether the register is an extended one ("G54.1 P…") and its P number: the text after the
// prefix as an unsigned number held to 1 … 300, or 1 when it is not one.
struct ExtendedOffset {
    bool extended = false;
    std::uint32_t number = 1;
    bool operator==(const ExtendedOffset&) const = default;
};
[[nodiscard]] ExtendedOffset extended_offset_of(std::string_view wcs_register);
struct FrameModeChoice {
    std::string_view value;
    std::string_view label;
    std::string_view hover;
    bool operator==(const FrameModeChoice&) const = default;
};
// The plane-rotation outputs the control offers, in button order, with their labels.
[[nodiscard]] std::vector<FrameModeChoice> frame_mode_choices(std::string_view control);
// Whether the new-branch state may become a branch ("Onayla" enabled). Never while five axes are
// chosen and no frame was picked, whatever the purpose. A distance branch needs both ends or
// neither (the user then clicks them after confirming), and two different ones. A work-offset
// branch is always ready: it is what finds the zero point, so it must not wait for one. The
// window has no distance references of its own; the distance tool passes its two.
[[nodiscard]] bool can_confirm_new_branch(const AppStateRes& state, std::string_view distance_a = {},
                                          std::string_view distance_b = {});
