// The machine editor's rules that need no window: what the basics and machine-data sections change
// in the working copy when the user clicks, and the notes they show beside the fields. Notes are
// Turkish source texts; nothing here logs, validates or blocks saving.
#pragma once
#include "machine/machine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A note under a field, and whether it is drawn as an error (red) rather than as a weak hint.
struct EditorNote {
    std::string text;
    bool is_error = false;
    bool operator==(const EditorNote&) const = default;
};

// --- Control and variables
// After the control choice: moves the copy from `previous_control` to its new `control_unit`
// (templates, probe M-codes, variable base and registers still at the old defaults follow); no
// change when the key is the same. Returns the names of the groups whose user-written texts were
// replaced by the new control's defaults because they held another control's commands.
[[nodiscard]] std::vector<std::string> apply_control_change(Machine& copy, std::string_view previous_control);
// The warning that names those groups; none when no group was replaced.
[[nodiscard]] std::optional<std::string> control_change_message(std::string_view previous_control,
                                                                std::string_view new_control,
                                                                const std::vector<std::string>& replaced_groups);
// "= R100" (Siemens and other keys) or "= Q1610" (Heidenhain): the variable `var_base` names.
[[nodiscard]] std::string variable_base_text(const Machine& copy);
// Fanuc scratch variables: end + 1 − start, 0 when the range is reversed.
[[nodiscard]] std::uint64_t fanuc_slot_count(const Machine& copy);
// "{} slot", or the red "{} slot — en az 26" below 26.
[[nodiscard]] EditorNote fanuc_slot_note(const Machine& copy);
// The archive variables of the plan's points (three per point from `var_base`; at least those of
// point 1) against the scratch range, both ends included: the three variables of point 1, or the
// red "geçici aralıkla çakışıyor!" when any archive variable lies in the range.
[[nodiscard]] EditorNote fanuc_archive_note(const Machine& copy, std::uint64_t plan_point_count = 1);

// --- Program format (Fanuc line numbers)
// "AÇIK": numbering from 10 (step 5 when none) unless it is already on; "KAPALI": off, step kept.
void switch_fanuc_line_numbers(Machine& copy, bool on);

// --- Probe tool and offsets
// The trimmed text as an unsigned 32-bit decimal number with an optional leading "+"; none for
// anything else (empty, a lone sign, other characters, a value beyond 4294967295).
[[nodiscard]] std::optional<std::uint32_t> probe_tool_number_of(std::string_view text);
// The Fanuc length and radius variables of the probe tool, or the note that the tool must be a number.
[[nodiscard]] EditorNote fanuc_offset_note(const Machine& copy);
// The hint of the probe tool field for the copy's control.
[[nodiscard]] std::string_view probe_tool_hint(const Machine& copy);

// --- Stylus radius source
enum class RadiusSource { ToolTable, Off, Custom };
[[nodiscard]] RadiusSource radius_source_of(const Machine& copy);
// The custom expression "Özel ifade" starts from: "Q108", "#[13000+{TOOL}]" or "$P_TOOLR".
[[nodiscard]] std::string_view custom_radius_example(std::string_view control_key);
// The click of one of the three source buttons; "Özel ifade" keeps an expression already there.
void choose_radius_source(Machine& copy, RadiusSource source);
// The note under the row: correction off, the variable used, or that the tool must be a number.
[[nodiscard]] std::string radius_correction_note(const Machine& copy);

// --- Kinematics and axes
// After the kinematics choice: an empty axis list takes the new kinematics' default axes (A
// variant); a filled list is never touched. True when the axes deserve a look (the kinematics
// changed and the list is not empty).
bool apply_kinematics_change(Machine& copy, std::string_view previous_kinematics);
// A "3axis" machine that still names a rotary axis.
[[nodiscard]] bool three_axis_with_rotary_axes(const Machine& copy);
// Ticking sets both travel ranges to (0, 0, 0); clearing removes both.
void set_travel_defined(Machine& copy, bool defined);
[[nodiscard]] bool travel_defined(const Machine& copy);
// The face of an axis's attach choice: "kafa", "tabla" or "?".
[[nodiscard]] std::string_view attach_face(std::string_view attach);
// The face of an axis's rotation sense: "pozitif" or "negatif" for the stored "positive" and
// "negative", any other stored text as it stands.
[[nodiscard]] std::string_view sign_face(std::string_view sign);

// --- Code templates
// The Siemens layout of the templates section is for the exact key "siemens" only.
[[nodiscard]] bool siemens_template_layout(std::string_view control_key);
// The 3+2/TCP "Varsayılanları Yükle": tilt and TCP templates of the control; `cycle800_tc` emptied.
void load_tilt_tcp_defaults(Machine& copy);
// The report "Varsayılanları Yükle": header, point line, footer and diameter line of the control;
// the distance line only in the Siemens layout. Path and switch stay.
void load_report_defaults(Machine& copy, bool siemens_layout);

// One rotation-order button: its text and the code it writes.
struct RotationOrderButton {
    std::string_view text;
    std::string_view code;
};
inline constexpr RotationOrderButton rotation_order_buttons[] = {
    {"57 ABC", "57"}, {"27 CBA", "27"}, {"39 CAB", "39"}, {"45 ACB", "45"}, {"30 BCA", "30"}, {"54 BAC", "54"},
};
// Selected when the trimmed mode equals the code.
[[nodiscard]] bool rotation_order_selected(std::string_view mode, std::string_view code);
// The line under the buttons: decoded (weak), empty (weak) or not an axis order (orange, is_error).
[[nodiscard]] EditorNote rotation_order_note(std::string_view mode);

// --- Work-offset addressing
// "G54.1 P…": at least 7 bytes beginning with exactly "G54.1 P".
[[nodiscard]] bool extended_register(std::string_view label);
[[nodiscard]] std::size_t extended_register_count(const std::vector<WcsRegisterConfig>& registers);
// "{label}: {line}" for every register written in another control's syntax, in list order.
[[nodiscard]] std::vector<std::string> foreign_register_messages(std::string_view control_key,
                                                                 const std::vector<WcsRegisterConfig>& registers);
// The red warning over those messages; empty when there are none.
[[nodiscard]] std::string foreign_register_warning(const std::vector<std::string>& messages);
// "PN1  (fonksiyon)", "G54  (adres ataması)".
[[nodiscard]] std::string wcs_register_header(std::string_view control_key, const WcsRegisterConfig& reg);
[[nodiscard]] std::string extended_toggle_text(std::size_t extended, bool shown);
