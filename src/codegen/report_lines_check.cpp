/*
 * Decides whether the point report template holds code by testing its lines one at a time, and
 * builds a warning only when it holds none and some point of the plan wants a report line.
 */
#include "codegen/report_lines_check.h"

#include "codegen/siemens_point_section.h"
#include "machine/nc_text.h"
#include "nc_lang/nc_template.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

// The line without its Fanuc comments: everything inside parentheses.
std::string fanuc_code(std::string_view line) {
    std::string code;
    int depth = 0;
    for (char c : line) {
        if (c == '(') ++depth;
        // An opening bracket raises the depth before this test and a closing one lowers it after,
        // so both brackets are dropped with their text: "G1 (A (B)) X5" leaves "G1  X5". An
        // unclosed bracket drops the rest of the line.
        if (depth == 0) code += c;
        if (c == ')' && depth > 0) --depth;
    }
    return code;
}

bool is_code_line(const Machine& machine, std::string_view line) {
    const std::string_view trimmed = trim_white_space(line);
    if (trimmed.empty()) return false;
    // A Fanuc line with code beside its comment still counts as code.
    if (machine.control_unit == "fanuc") return !is_blank(fanuc_code(trimmed));
    return !trimmed.starts_with(';');
}

} // namespace

bool report_template_writes_lines(const Machine& machine) {
    // An empty template has no code line either, so it gives false.
    const std::vector<std::string> lines = split_nc_lines(machine.report_line);
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return is_code_line(machine, line); });
}

std::optional<std::string> missing_report_lines_warning(const std::vector<ProbePoint>& points,
                                                        const std::vector<PointGroup>& groups, const Machine* machine) {
    if (!machine || report_template_writes_lines(*machine)) return std::nullopt;
    const bool wanted = std::any_of(points.begin(), points.end(), [&](const ProbePoint& p) {
        return point_wants_report_line(p, groups, machine);
    });
    if (!wanted) return std::nullopt;
    return fmt::format("Rapor satırı yazılmadı: '{}' makinesinin nokta rapor şablonunda yalnız yorum var — program "
                       "çalışır ama ölçülen değerler içe aktarılacak rapor dosyasına yazılmaz (Makine Kütüphanesi → "
                       "rapor şablonu).",
                       machine->name);
}
