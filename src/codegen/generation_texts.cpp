/*
 * Checks texts that end up inside a single NC line and returns a message for the first bad one.
 * The parameters are read first, then the machine's own fields, its rotary axes and its
 * work-offset registers, all through one shared test. The report path gets a further test for
 * leaving its folder.
 */
#include "codegen/generation_texts.h"

#include "machine/nc_text.h"

#include <fmt/format.h>

#include <string_view>
#include <utility>

namespace {

std::optional<std::string> refusal(std::string_view field, std::string_view text) {
    const std::optional<char32_t> c = find_line_breaking_character(text);
    if (!c) return std::nullopt;
    // Only the first bad character is shown, by its code point in at least four hex digits; a line
    // feed reads as U+000A.
    return fmt::format("'{}' alanında satır sonu ya da kontrol karakteri var (U+{:04X}) — bu metin tek bir NC "
                       "satırına yazılır ve satırı bölerdi. Alanı düzeltin.",
                       field, static_cast<std::uint32_t>(*c));
}

// A path with a ".." segment ("../x", "a\\..\\b") leaves the folder the control writes its reports to.
bool climbs_out_of_folder(std::string_view path) {
    // Both slash styles separate segments, and each segment is compared whole, so "a..b" is
    // accepted. For "rep/.." the first pass sees "rep" and sets start to 4, and the second sees
    // ".." and returns true. The bound includes the size itself, where substr still gives a valid
    // empty piece.
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        if (trim_white_space(path.substr(start, end - start)) == "..") return true;
        start = end + 1;
    }
    return false;
}

// The branch stores the register by its label, so the match is on that exact text.
bool named_by_wcs_branch(const WcsRegisterConfig& reg, const std::vector<PointGroup>& groups) {
    for (const PointGroup& g : groups) {
        if (g.purpose == "wcs" && g.wcs_register == reg.label) return true;
    }
    return false;
}

std::optional<std::string> machine_refusal(const Machine& m, const std::vector<PointGroup>& groups) {
    const std::pair<std::string_view, const std::string*> fields[] = {
        {"Prob takım no/adı", &m.probe_tool},
        {"CYCLE800 takım taşıyıcı", &m.cycle800_tc},
        {"CYCLE800 modu", &m.cycle800_mode},
        {"Döner eksen kilit komutu", &m.axis_lock_cmd},
        {"Döner eksen kilit açma komutu", &m.axis_unlock_cmd},
        {"Rapor dosyası", &m.report_path},
    };
    for (const auto& [field, text] : fields) {
        if (std::optional<std::string> r = refusal(field, *text)) return r;
    }
    if (climbs_out_of_folder(m.report_path)) {
        return "'Rapor dosyası' yolu üst klasöre çıkıyor ('..') — rapor, kontrolün rapor klasörünün dışına "
               "yazılırdı. Yalnız dosya adı ya da alt klasör yazın.";
    }
    for (const RotaryAxis& axis : m.axes) {
        if (std::optional<std::string> r = refusal("Döner eksen adı", axis.name)) return r;
    }
    for (const WcsRegisterConfig& reg : m.wcs_registers) {
        // A register that no "wcs" branch names is skipped, so a bad text in an unused one does
        // not block the program.
        if (!named_by_wcs_branch(reg, groups)) continue;
        const std::pair<std::string_view, const std::string*> addresses[] = {
            {"X adresi", &reg.x_addr}, {"Y adresi", &reg.y_addr}, {"Z adresi", &reg.z_addr},
            {"Preset numarası", &reg.preset_number}};
        for (const auto& [field, text] : addresses) {
            if (std::optional<std::string> r = refusal(fmt::format("WCS {} {}", reg.label, field), *text)) return r;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> check_single_line_fields(const AppParams& params, const Machine* machine,
                                                    const std::vector<PointGroup>& groups) {
    if (std::optional<std::string> r = refusal("Prob takımı (parametreler)", params.tool_value)) return r;
    if (std::optional<std::string> r = refusal("Ölçme komutu (parametreler)", params.probe_cmd)) return r;
    // Without a machine the check ends after the two parameter texts and counts as passed.
    if (!machine) return std::nullopt;
    return machine_refusal(*machine, groups);
}
