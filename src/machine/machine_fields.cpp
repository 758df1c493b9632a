/*
 * Ties each record member to its file key, presence and text rule in constant tables, and judges
 * single texts against those rules. The accessors at the end return views of these tables, so a
 * walk over a span visits the fields in row order. `check_text` handles free and one-line texts
 * itself and looks up the other rules through `allowed_values`, so a new rule has to be made known
 * there too.
 */
#include "machine/machine_fields.h"

#include "machine/nc_text.h"

#include <algorithm>
#include <iterator>

namespace {

using P = KeyPresence;
using R = TextRule;
using M = Machine;

// Row order is a rule of the file format: it sets the order of written keys and the meaning of
// each position when a record is given as an array. The rows after `axis_unlock_cmd`, the 31st,
// are all Defaulted, so a positional machine needs at least 31 elements; a Required row added at
// the end would demand the full length.
constexpr RecordField<Machine> machine_table[] = {
    {"id", &M::id, P::Required},
    {"name", &M::name, P::Required},
    {"manufacturer", &M::manufacturer, P::Required},
    {"machine_type", &M::machine_type, P::Required},
    {"control_model", &M::control_model},
    {"kinematics", &M::kinematics},
    {"travel_min", &M::travel_min},
    {"travel_max", &M::travel_max},
    {"rapid_mm_min", &M::rapid_mm_min},
    {"tool_change_s", &M::tool_change_s},
    {"max_tools", &M::max_tools},
    {"max_tool_len", &M::max_tool_len},
    {"max_tool_dia", &M::max_tool_dia},
    {"example", &M::example},
    {"control_unit", &M::control_unit, P::Required},
    {"sensor_name", &M::sensor_name},
    {"stylus_name", &M::stylus_name},
    {"probe_tool", &M::probe_tool, P::Defaulted, R::OneLine},
    {"probe_radius_src", &M::probe_radius_src, P::Defaulted, R::OneLine},
    {"fanuc_offset_type", &M::fanuc_offset_type},
    {"fanuc_offset_range", &M::fanuc_offset_range},
    {"cycle800_mode", &M::cycle800_mode, P::Required, R::OneLine},
    {"axes", &M::axes, P::Required},
    {"sensor_dir", &M::sensor_dir, P::Required},
    {"safe_pos", &M::safe_pos, P::ObjectDefault},
    {"measure_start_pos", &M::measure_start_pos, P::ObjectDefault},
    {"measure_end_pos", &M::measure_end_pos, P::ObjectDefault},
    {"probe_on_cmd", &M::probe_on_cmd, P::Required},
    {"probe_off_cmd", &M::probe_off_cmd, P::Required, R::OneLine},
    {"axis_lock_cmd", &M::axis_lock_cmd, P::Required, R::OneLine},
    {"axis_unlock_cmd", &M::axis_unlock_cmd, P::Required, R::OneLine},
    {"cycle800_tc", &M::cycle800_tc, P::Defaulted, R::OneLine},
    {"cycle800_enter", &M::cycle800_enter},
    {"cycle800_exit", &M::cycle800_exit},
    {"tcp_enter", &M::tcp_enter},
    {"tcp_exit", &M::tcp_exit},
    {"var_base", &M::var_base},
    {"temp_var_start", &M::temp_var_start},
    {"temp_var_end", &M::temp_var_end},
    {"seq_start", &M::seq_start},
    {"hh_block_numbers", &M::hh_block_numbers},
    {"hh_park_m140", &M::hh_park_m140},
    {"z_ref_cmd", &M::z_ref_cmd},
    {"seq_step", &M::seq_step},
    {"reports_enabled", &M::reports_enabled},
    {"report_header", &M::report_header},
    {"report_line", &M::report_line},
    {"report_footer", &M::report_footer},
    {"report_path", &M::report_path, P::Defaulted, R::OneLine},
    {"distance_report_line", &M::distance_report_line},
    {"diameter_report_line", &M::diameter_report_line},
    {"program_header", &M::program_header},
    {"program_footer", &M::program_footer},
    {"tool_call_line", &M::tool_call_line},
    {"rapid_line", &M::rapid_line},
    {"touch_block", &M::touch_block},
    {"wcs_registers", &M::wcs_registers},
};
// A new `Machine` member needs a row above and a new count here; without the row it would be
// neither written nor read.
static_assert(std::size(machine_table) == 57);

// The last two rows are Defaulted, so an array of five elements is a complete axis. An unknown
// travel still has to be given, as 0 and 0.
constexpr RecordField<RotaryAxis> rotary_axis_table[] = {
    {"name", &RotaryAxis::name, P::Required, R::OneLine},
    {"axis", &RotaryAxis::axis, P::Required},
    {"sign", &RotaryAxis::sign, P::Required, R::AxisSign},
    {"min", &RotaryAxis::min, P::Required},
    {"max", &RotaryAxis::max, P::Required},
    {"attach", &RotaryAxis::attach},
    {"pivot", &RotaryAxis::pivot},
};

using W = WcsRegisterConfig;
// `write_mode` may be absent as a key, but the Required rows behind it mean that an array must
// still carry all ten positions.
constexpr RecordField<WcsRegisterConfig> wcs_register_table[] = {
    {"label", &W::label, P::Required, R::OneLine},
    {"write_method", &W::write_method, P::Required, R::WriteMethod},
    {"write_mode", &W::write_mode, P::Defaulted, R::WriteMode},
    {"x_addr", &W::x_addr, P::Required, R::OneLine},
    {"y_addr", &W::y_addr, P::Required, R::OneLine},
    {"z_addr", &W::z_addr, P::Required, R::OneLine},
    {"preset_number", &W::preset_number, P::Required, R::OneLine},
    {"write_fn", &W::write_fn, P::Required},
    {"activate_cmd", &W::activate_cmd, P::Required},
    {"read_fn", &W::read_fn, P::Required},
};

// The reader's error message lists these values in this order, and the empty text is accepted only
// because it is an entry of its own.
constexpr std::string_view axis_signs[] = {"positive", "negative", ""};
constexpr std::string_view write_methods[] = {"assign", "function", ""};
constexpr std::string_view write_modes[] = {"update", "set", ""};

} // namespace

std::span<const std::string_view> allowed_values(TextRule rule) {
    switch (rule) {
    case TextRule::Free:
    case TextRule::OneLine: return {};
    case TextRule::AxisSign: return axis_signs;
    case TextRule::WriteMethod: return write_methods;
    case TextRule::WriteMode: return write_modes;
    }
    // Reached only by a value outside the enumerators.
    return {};
}

std::optional<TextFault> check_text(TextRule rule, std::string_view text) {
    if (rule == TextRule::Free) return std::nullopt;
    if (rule == TextRule::OneLine) {
        const std::optional<char32_t> c = find_line_breaking_character(text);
        if (!c) return std::nullopt;
        return TextFault{TextFault::Kind::LineBreak, *c};
    }
    // The comparison is exact, so "Set" is refused where "set" passes.
    const std::span<const std::string_view> allowed = allowed_values(rule);
    if (std::find(allowed.begin(), allowed.end(), text) != allowed.end()) return std::nullopt;
    return TextFault{TextFault::Kind::UnknownValue, 0};
}

std::span<const RecordField<Machine>> machine_fields() { return machine_table; }
std::span<const RecordField<RotaryAxis>> rotary_axis_fields() { return rotary_axis_table; }
std::span<const RecordField<WcsRegisterConfig>> wcs_register_fields() { return wcs_register_table; }
