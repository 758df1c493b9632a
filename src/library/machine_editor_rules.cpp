/*
 * Holds the decisions behind the machine editor, apart from any drawing: functions that take a
 * machine copy by reference change it in place, the others derive notes, labels and choices from
 * its current values. Nothing is remembered between calls, so a note has to be asked for again
 * after an edit. The functions reacting to a changed control or kinematics need the previous value
 * from the caller, because the copy already holds the new one. In the notes the flag is set where
 * the text reports a problem.
 */
#include "library/machine_editor_rules.h"

#include "codegen/probe_tool.h"
#include "codegen/tilt_template.h"
#include "machine/control_conversion.h"
#include "machine/control_templates.h"
#include "machine/machine_kinematics.h"
#include "machine/nc_text.h"
#include "nc_lang/nc_number.h"
#include "nc_lang/nc_words.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

// --- Control and variables

std::vector<std::string> apply_control_change(Machine& copy, std::string_view previous_control) {
    // An unchanged control must not reach the conversion. The empty list returned here also makes
    // `control_change_message` stay silent.
    if (copy.control_unit == previous_control) return {};
    return convert_machine_to_control(copy, previous_control);
}

std::optional<std::string> control_change_message(std::string_view previous_control, std::string_view new_control,
                                                  const std::vector<std::string>& replaced_groups) {
    if (replaced_groups.empty()) return std::nullopt;
    return fmt::format("⚠ Kontrol değişti ({} → {}); başka kontrolün komutlarını içeren şu şablonlar yeni kontrolün "
                       "varsayılanıyla değiştirildi: {}",
                       previous_control, new_control, fmt::join(replaced_groups, ", "));
}

std::string variable_base_text(const Machine& copy) {
    return fmt::format("= {}{}", copy.control_unit == "heidenhain" ? "Q" : "R", copy.var_base);
}

std::uint64_t fanuc_slot_count(const Machine& copy) {
    // end + 1 < start, written without the + 1 that would wrap at the top of the range.
    if (copy.temp_var_end < copy.temp_var_start) return 0;
    // Both ends belong to the range: 100 to 125 gives 26 slots, just enough for `fanuc_slot_note`
    // to raise no flag.
    return copy.temp_var_end - copy.temp_var_start + 1;
}

EditorNote fanuc_slot_note(const Machine& copy) {
    const std::uint64_t slots = fanuc_slot_count(copy);
    if (slots >= 26) return {fmt::format("{} slot", slots), false};
    return {fmt::format("{} slot — en az 26", slots), true};
}

EditorNote fanuc_archive_note(const Machine& copy, std::uint64_t plan_point_count) {
    // Point n writes #base + 3(n − 1) … + 2: every one of them must stay out of the scratch range,
    // not only the first. The end is computed saturating, so a huge plan cannot wrap it around.
    const std::uint64_t points = std::max<std::uint64_t>(plan_point_count, 1);
    // Distance from the base to the last variable written. Ten points give 3 * 10 - 1 = 29, so a
    // base of 500 ends at 529 and meets a scratch range of 520 to 545; five points end at 514 and
    // stay clear of it.
    const std::uint64_t span = points > (UINT64_MAX - 2) / 3 ? UINT64_MAX : 3 * points - 1;
    const std::uint64_t archive_end = copy.var_base > UINT64_MAX - span ? UINT64_MAX : copy.var_base + span;
    // The first test leaves out an empty scratch range (end below start), which cannot collide
    // with anything.
    const bool overlaps = copy.temp_var_start <= copy.temp_var_end && copy.var_base <= copy.temp_var_end &&
                          archive_end >= copy.temp_var_start;
    if (overlaps) return {"geçici aralıkla çakışıyor!", true};
    return {fmt::format("#{}, #{}, #{} … (nokta başına 3)", copy.var_base, copy.var_base + 1, copy.var_base + 2), false};
}

// --- Program format

void switch_fanuc_line_numbers(Machine& copy, bool on) {
    // A start of 0 is what marks line numbers as off. The step is left alone, so switching on
    // again brings back the step in use before.
    if (!on) {
        copy.seq_start = 0;
        return;
    }
    // Already on: the start the user chose must survive a repeated call.
    if (copy.seq_start != 0) return;
    copy.seq_start = 10;
    if (copy.seq_step == 0) copy.seq_step = 5;
}

// --- Probe tool and offsets

std::optional<std::uint32_t> probe_tool_number_of(std::string_view text) {
    // The upper limit handed to the parser is what lets the cast below keep the whole number.
    const std::optional<std::uint64_t> number = parse_unsigned_decimal(trim_white_space(text), UINT32_MAX);
    if (!number) return std::nullopt;
    return static_cast<std::uint32_t>(*number);
}

EditorNote fanuc_offset_note(const Machine& copy) {
    const std::optional<std::uint32_t> tool = probe_tool_number_of(copy.probe_tool);
    // The variable numbers are computed from the tool number, so a tool given by name gets a hint
    // instead, without the problem flag.
    if (!tool) return {"Değişkenleri görmek için 'Prob takım no' sayı olmalı.", false};
    const FanucOffsetVariables vars = fanuc_offset_variables(copy.fanuc_offset_type, copy.fanuc_offset_range, *tool);
    return {fmt::format("Takım {}: boy #{}, yarıçap #{} (geometri; aşınma kullanılmaz)", *tool, vars.length, vars.radius),
            false};
}

std::string_view probe_tool_hint(const Machine& copy) {
    return copy.control_unit == "fanuc" ? "örn. 30 (sayı)" : "örn. 5 veya Probe";
}

// --- Stylus radius source

RadiusSource radius_source_of(const Machine& copy) {
    const std::string_view source = trim_white_space(copy.probe_radius_src);
    if (source.empty()) return RadiusSource::Off;
    if (source == "auto") return RadiusSource::ToolTable;
    return RadiusSource::Custom;
}

std::string_view custom_radius_example(std::string_view control_key) {
    if (control_key == "heidenhain") return "Q108";
    if (control_key == "fanuc") return "#[13000+{TOOL}]";
    return "$P_TOOLR";
}

void choose_radius_source(Machine& copy, RadiusSource source) {
    switch (source) {
    case RadiusSource::ToolTable: copy.probe_radius_src = "auto"; break;
    case RadiusSource::Off: copy.probe_radius_src.clear(); break;
    case RadiusSource::Custom:
        // The example is filled in only when coming from another choice; otherwise choosing Custom
        // again would wipe out the expression already typed. It is neither blank nor "auto", so
        // the copy reads back as Custom afterwards.
        if (radius_source_of(copy) != RadiusSource::Custom) copy.probe_radius_src = custom_radius_example(copy.control_unit);
        break;
    }
}

std::string radius_correction_note(const Machine& copy) {
    if (radius_source_of(copy) == RadiusSource::Off) return "Düzeltme kapalı — sonuç styli merkezi olarak kalır.";
    // The tool is passed along because the variable can depend on its number. With no variable to
    // name, the note asks for a numeric tool.
    if (const std::optional<std::string> variable = stylus_radius_variable(copy, copy.probe_tool)) {
        return fmt::format("Kullanılacak yarıçap: {} (yalnız X/Y; Z'den takım boyu zaten düşülüyor)", *variable);
    }
    return "Fanuc'ta takım no sayı olmalı (yukarıdaki 'Prob takım no').";
}

// --- Kinematics and axes

bool apply_kinematics_change(Machine& copy, std::string_view previous_kinematics) {
    // The result tells whether the machine has axes after a real change; without a change it is
    // false even when axes exist.
    if (copy.kinematics == previous_kinematics) return false;
    // Axes already entered are kept across the change, even if they do not match the new
    // kinematics. Defaults fill an empty list only.
    if (copy.axes.empty()) copy.axes = default_rotary_axes(copy.kinematics, "AC");
    return !copy.axes.empty();
}

// Rows with a blank name do not count as axes here, so an unfilled row raises no objection on a
// 3-axis machine.
bool three_axis_with_rotary_axes(const Machine& copy) {
    return copy.kinematics == "3axis" &&
           std::any_of(copy.axes.begin(), copy.axes.end(), [](const RotaryAxis& axis) { return !is_blank(axis.name); });
}

// Switching on replaces both limits with fresh ones even if they were already set, so call it only
// when the choice really changes.
void set_travel_defined(Machine& copy, bool defined) {
    if (defined) {
        copy.travel_min = Vec3{};
        copy.travel_max = Vec3{};
    } else {
        copy.travel_min.reset();
        copy.travel_max.reset();
    }
}

// Both limits are needed; a machine holding just one of them counts as having no travel defined.
bool travel_defined(const Machine& copy) { return copy.travel_min && copy.travel_max; }

std::string_view attach_face(std::string_view attach) {
    if (attach == "head") return "kafa";
    if (attach == "table") return "tabla";
    return "?";
}

// An unknown sign comes back as the caller's own view, so the result must not outlive the text
// passed in.
std::string_view sign_face(std::string_view sign) {
    if (sign == "positive") return "pozitif";
    if (sign == "negative") return "negatif";
    return sign;
}

// --- Code templates

bool siemens_template_layout(std::string_view control_key) { return control_key == "siemens"; }

// Replaces all five tilt and tool-centre templates with the defaults of the control now in the
// copy; edits made to them are lost, so any change of `control_unit` has to come first.
void load_tilt_tcp_defaults(Machine& copy) {
    TiltTemplates tilt = default_tilt_templates(copy.control_unit);
    copy.cycle800_tc = std::move(tilt.cycle800_tc);
    copy.cycle800_enter = std::move(tilt.cycle800_enter);
    copy.cycle800_exit = std::move(tilt.cycle800_exit);
    TcpTemplates tcp = default_tcp_templates(copy.control_unit);
    copy.tcp_enter = std::move(tcp.tcp_enter);
    copy.tcp_exit = std::move(tcp.tcp_exit);
}

void load_report_defaults(Machine& copy, bool siemens_layout) {
    ReportTemplates report = default_report_templates(copy.control_unit);
    copy.report_header = std::move(report.report_header);
    copy.report_line = std::move(report.report_line);
    copy.report_footer = std::move(report.report_footer);
    // The distance line is replaced only in the Siemens layout. In the others it stays untouched,
    // while the remaining report lines are reset.
    if (siemens_layout) copy.distance_report_line = std::move(report.distance_report_line);
    copy.diameter_report_line = default_diameter_report_line(copy.control_unit);
}

bool rotation_order_selected(std::string_view mode, std::string_view code) { return trim_white_space(mode) == code; }

EditorNote rotation_order_note(std::string_view mode) {
    // Tested in this order so that the flag is reached only by text that is neither a known
    // rotation order nor blank.
    if (parse_cycle800_mode(mode)) return {"Şablonda {MODE} varsa açılar bu sıraya göre üretilir.", false};
    if (trim_white_space(mode).empty()) return {"Boş: şablondaki sabit mod kullanılır (varsayılan şablon 57 = ABC).", false};
    return {"Bu mod bir eksen sırası tanımlamıyor — açılar ABC (57) sırasında basılır.", true};
}

// --- Work-offset addressing

bool extended_register(std::string_view label) { return label.size() >= 7 && label.starts_with("G54.1 P"); }

std::size_t extended_register_count(const std::vector<WcsRegisterConfig>& registers) {
    return static_cast<std::size_t>(std::count_if(registers.begin(), registers.end(),
                                                  [](const WcsRegisterConfig& r) { return extended_register(r.label); }));
}

std::vector<std::string> foreign_register_messages(std::string_view control_key,
                                                   const std::vector<WcsRegisterConfig>& registers) {
    std::vector<std::string> messages;
    for (const WcsRegisterConfig& reg : registers) {
        // At most one message per register, carrying the label so that the user can find the row.
        // The number of messages is therefore the number of registers concerned.
        if (std::optional<std::string> line = foreign_syntax_in_register(control_key, reg)) {
            messages.push_back(fmt::format("{}: {}", wcs_register_label(control_key, reg.label), *line));
        }
    }
    return messages;
}

std::string foreign_register_warning(const std::vector<std::string>& messages) {
    if (messages.empty()) return {};
    // Only the first message is quoted: three registers give the count 3, the first text and ",
    // …"; a single one gets no ellipsis.
    return fmt::format("⚠ {} kayıt başka bir kontrolün adresini kullanıyor ({}{}). Bu kontrolde parça sıfırı bu "
                       "adresle yazılamaz.",
                       messages.size(), messages.front(), messages.size() == 1 ? "" : ", …");
}

// Only "function" is shown as a function; any other write method is labelled an address
// assignment.
std::string wcs_register_header(std::string_view control_key, const WcsRegisterConfig& reg) {
    return fmt::format("{}  ({})", wcs_register_label(control_key, reg.label),
                       reg.write_method == "function" ? "fonksiyon" : "adres ataması");
}

// The count doubles as the last number shown: 48 registers read "P1–P48". This holds as long as
// the extended registers are numbered from 1 without gaps.
std::string extended_toggle_text(std::size_t extended, bool shown) {
    return fmt::format("Genişletilmiş sıfırlar G54.1 P1–P{}: {}", extended, shown ? "gizle" : "göster");
}
