/*
 * Builds the default work-offset registers for each control kind and decides which read-back hints
 * are translated. A register gets the text of its addresses or commands plus a hint, which on
 * Fanuc and Siemens a helper makes from the register's number. The display function uses the same
 * helpers in reverse: it takes the number out of a hint, builds the hint again and translates it
 * only on an exact match. New wording in a helper therefore also changes what is recognised, and a
 * hint that holds the earlier wording is then shown as it stands.
 */
#include "machine/wcs_registers.h"

#include "i18n/translate.h"

#include <fmt/format.h>

#include <charconv>
#include <limits>
#include <optional>

namespace {

constexpr std::string_view standard_labels[] = {"G54", "G55", "G56", "G57", "G58", "G59"};

std::vector<WcsRegisterConfig> fanuc_registers() {
    std::vector<WcsRegisterConfig> registers;
    registers.reserve(54);
    // Neighbouring registers lie 20 variables apart: G54 starts at #5221, G55 at #5241 and G59 at
    // #5321.
    std::uint64_t base = 5221;
    for (std::string_view label : standard_labels) {
        registers.push_back(fanuc_wcs_register(label, base));
        base += 20;
    }
    for (std::uint64_t n = 1; n <= 48; ++n) {
        // P numbers count from 1 but the first block has no shift, hence n - 1: P1 gives 7001, P2
        // gives 7021 and P48 gives 7941.
        registers.push_back(fanuc_wcs_register(fmt::format("G54.1 P{}", n), 7001 + 20 * (n - 1)));
    }
    return registers;
}

// The six registers "G54"–"G59", the n-th (from 1) made by `make`.
template <typename Make>
std::vector<WcsRegisterConfig> standard_six(const Make& make) {
    std::vector<WcsRegisterConfig> registers;
    int n = 1;
    for (std::string_view label : standard_labels) registers.push_back(make(label, n++));
    return registers;
}

constexpr std::string_view heidenhain_read_hint = "FN 18: SYSREAD ID990 NR1 IDX{PRESET} (eksen no. IDX'e göre) ile geri okunabilir";

std::string siemens_read_hint(std::uint64_t frame) {
    return fmt::format("$P_UIFR[{},X,TR] (ve Y/Z) okunarak geçerli değer görülebilir", frame);
}

std::string fanuc_read_hint(std::uint64_t base) {
    return fmt::format("#{} (ve #{}/#{}) okunarak geçerli değer görülebilir", base, base + 1, base + 2);
}

// The decimal number at the start of `text`, or none.
std::optional<std::uint64_t> leading_number(std::string_view text) {
    // Text after the digits is ignored, so "5221 (ve" gives 5221. A number too large for 64 bits
    // sets `ec` and gives none.
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end == text.data()) return std::nullopt;
    return value;
}

WcsRegisterConfig siemens_frame(std::string_view label, int frame) {
    WcsRegisterConfig reg;
    reg.label = std::string(label);
    reg.write_method = "assign";
    reg.write_mode = "update";
    reg.x_addr = fmt::format("$P_UIFR[{},X,TR]", frame);
    reg.y_addr = fmt::format("$P_UIFR[{},Y,TR]", frame);
    reg.z_addr = fmt::format("$P_UIFR[{},Z,TR]", frame);
    reg.read_fn = siemens_read_hint(static_cast<std::uint64_t>(frame));
    return reg;
}

WcsRegisterConfig heidenhain_preset(std::string_view label, int preset) {
    WcsRegisterConfig reg;
    reg.label = std::string(label);
    reg.write_method = "function";
    reg.preset_number = fmt::format("{}", preset);
    // The braced words here and in the two texts below stay in the register as placeholders,
    // because these strings do not pass through fmt::format.
    reg.write_fn = "FN 25: PRESET = {AXIS}/{VALUE}/+0";
    reg.activate_cmd = "CYCL DEF 247 DATUM SETTING ~\n  Q339=+{PRESET} ;DATUM NUMBER";
    reg.read_fn = std::string(heidenhain_read_hint);
    return reg;
}

} // namespace

WcsRegisterConfig fanuc_wcs_register(std::string_view label, std::uint64_t base) {
    WcsRegisterConfig reg;
    reg.label = std::string(label);
    reg.write_method = "assign";
    reg.write_mode = "update";
    reg.x_addr = fmt::format("#{}", base);
    reg.y_addr = fmt::format("#{}", base + 1);
    reg.z_addr = fmt::format("#{}", base + 2);
    reg.read_fn = fanuc_read_hint(base);
    return reg;
}

std::vector<WcsRegisterConfig> default_wcs_registers(std::string_view control_key) {
    switch (control_kind(control_key)) {
    case ControlKind::Fanuc: return fanuc_registers();
    case ControlKind::Heidenhain: return standard_six(heidenhain_preset);
    case ControlKind::Siemens: return standard_six(siemens_frame);
    }
    return standard_six(siemens_frame);
}

std::string shown_wcs_read_hint(std::string_view hint) {
    bool given = hint == heidenhain_read_hint;
    constexpr std::string_view frame_start = "$P_UIFR[";
    if (!given && hint.starts_with(frame_start)) {
        const std::optional<std::uint64_t> frame = leading_number(hint.substr(frame_start.size()));
        // Comparing the whole hint rejects a text that only begins like a default:
        // "$P_UIFR[01,X,TR]" reads as 1, but the rebuilt hint has "[1," and differs.
        given = frame && hint == siemens_read_hint(*frame);
    }
    if (!given && hint.starts_with('#')) {
        const std::optional<std::uint64_t> base = leading_number(hint.substr(1));
        // The rebuilt hint also names base + 1 and base + 2, so the bound is tested first to keep
        // those sums from wrapping to small numbers.
        given = base && *base < std::numeric_limits<std::uint64_t>::max() - 2 && hint == fanuc_read_hint(*base);
    }
    return given ? tr(hint) : std::string(hint);
}
