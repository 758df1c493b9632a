/*
 * Carries a machine's NC texts, variable base and register list over from one control to another.
 * convert_machine_to_control works in two passes: the move_* helpers swap groups that are blank or
 * still equal the previous control's defaults, then convert_foreign_templates replaces template
 * texts that still hold another control's keywords and collects the group names for the caller.
 * The machine is changed in place, and its control_unit must hold the new key before a conversion
 * starts. machine_for_control takes the same path from a Siemens machine.
 */
#include "machine/control_conversion.h"

#include "machine/control_templates.h"
#include "machine/nc_text.h"
#include "machine/wcs_registers.h"

#include <algorithm>
#include <initializer_list>
#include <span>

namespace {

// The three lists are searched as plain substrings of upper-cased code, so an entry has to be in
// upper case, and a short one covers a range: "#50" is found in "#500" as well as in "#5061".
constexpr std::string_view fanuc_keywords[] = {"G28", "G31", "DPRNT", "POPEN", "PCLOS", "G68.2", "G43.4", "#50", "#30"};
constexpr std::string_view siemens_keywords[] = {"MEAS=", "MEAW=",  "SUPA",  "$AA_",     "$AC_",   "$P_",     "STOPRE",
                                                 "SETAL", "CYCLE800", "TRAORI", "TRAFOOF", "DEF REAL", "MCALL", "G710"};
constexpr std::string_view heidenhain_keywords[] = {"TCH PROBE", "TOOL CALL", "FN ",      "BEGIN PGM", "END PGM",
                                                    "FMAX",      "PLANE ",    "CYCL DEF", "LBL ",      "TOCHAR"};

// The line without its parenthesised comments; nesting counts, a ")" with none open is code.
std::string without_parenthesised_comments(std::string_view line) {
    std::string code;
    std::size_t depth = 0;
    for (char c : line) {
        // "G1 (A (B) C) X5" gives "G1  X5": the inner ")" brings the depth from 2 to 1, so C is
        // still comment. An unclosed "(" drops the rest of the line.
        if (c == '(') {
            ++depth;
        } else if (c == ')' && depth > 0) {
            --depth;
        } else if (depth == 0) {
            code += c;
        }
    }
    return code;
}

// `found` is shared by the calls for other lists and earlier lines, so the first hit decides a
// word's place.
void append_found(std::vector<std::string>& found, std::span<const std::string_view> keywords, std::string_view code) {
    for (std::string_view word : keywords) {
        if (code.find(word) == std::string_view::npos) continue;
        if (std::find(found.begin(), found.end(), word) != found.end()) continue;
        found.emplace_back(word);
    }
}

bool any_foreign(std::string_view control_key, std::initializer_list<const std::string*> texts) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string* text) { return !foreign_control_words(control_key, *text).empty(); });
}

bool all_blank(std::initializer_list<const std::string*> texts) {
    return std::all_of(texts.begin(), texts.end(), [](const std::string* text) { return is_blank(*text); });
}

// Looks at all four texts whatever the write method, unlike foreign_syntax_in_register; a leftover
// address in the new control's syntax counts too.
bool register_written_for(const WcsRegisterConfig& reg, std::string_view control_key) {
    for (const std::string* text : {&reg.x_addr, &reg.y_addr, &reg.z_addr, &reg.write_fn}) {
        if (control_of_syntax(*text) == control_key) return true;
    }
    return false;
}

// {} keeps the list, {true, false} swaps it silently, and {true, true} swaps it and has the caller
// told, because user-written text is lost.
struct RegisterMove {
    bool replace = false;
    bool replaces_foreign_syntax = false;
};

// Step of the control move for the register list: defaults and empty lists follow the new control;
// a list already holding the new control's syntax stays; one in another control's syntax is replaced.
RegisterMove register_move(const std::vector<WcsRegisterConfig>& registers, std::string_view previous_control,
                           std::string_view new_control) {
    if (registers.empty() || registers == default_wcs_registers(previous_control)) return {true, false};
    const auto written_for_new = [&](const WcsRegisterConfig& r) { return register_written_for(r, new_control); };
    // Has to come before the foreign test: a list with one "#…" and one "$…" register moving to
    // Fanuc is kept whole, where the test below would replace it.
    if (std::any_of(registers.begin(), registers.end(), written_for_new)) return {};
    const auto foreign = [&](const WcsRegisterConfig& r) {
        return foreign_syntax_in_register(new_control, r).has_value();
    };
    if (std::any_of(registers.begin(), registers.end(), foreign)) return {true, true};
    return {};
}

// The order must follow the members of ProgramTemplates: they are all strings, so a swap would
// still compile, and an untouched machine would no longer equal its defaults.
ProgramTemplates program_templates_of(const Machine& m) {
    return {m.program_header, m.tool_call_line, m.rapid_line, m.touch_block, m.program_footer};
}

void set_program_templates(Machine& m, ProgramTemplates t) {
    m.program_header = std::move(t.program_header);
    m.tool_call_line = std::move(t.tool_call_line);
    m.rapid_line = std::move(t.rapid_line);
    m.touch_block = std::move(t.touch_block);
    m.program_footer = std::move(t.program_footer);
}

ReportTemplates report_templates_of(const Machine& m) {
    return {m.report_header, m.report_line, m.report_footer, m.distance_report_line};
}

void set_report_templates(Machine& m, ReportTemplates t) {
    m.report_header = std::move(t.report_header);
    m.report_line = std::move(t.report_line);
    m.report_footer = std::move(t.report_footer);
    m.distance_report_line = std::move(t.distance_report_line);
}

// Also overwrites cycle800_tc, whose default is an empty string, so applying the defaults clears
// it.
void set_tilt_templates(Machine& m, TiltTemplates t) {
    m.cycle800_tc = std::move(t.cycle800_tc);
    m.cycle800_enter = std::move(t.cycle800_enter);
    m.cycle800_exit = std::move(t.cycle800_exit);
}

void set_tcp_templates(Machine& m, TcpTemplates t) {
    m.tcp_enter = std::move(t.tcp_enter);
    m.tcp_exit = std::move(t.tcp_exit);
}

void move_program_templates(Machine& m, std::string_view previous_control, std::string_view new_control) {
    const bool blank = all_blank({&m.program_header, &m.tool_call_line, &m.rapid_line, &m.touch_block, &m.program_footer});
    // The five texts move together or not at all. With one Fanuc line edited, nothing moves to
    // Siemens here; convert_foreign_templates then replaces the header because of its G28 and
    // keeps an edited rapid line that holds no keyword.
    if (blank || program_templates_of(m) == control_templates(previous_control)) {
        set_program_templates(m, control_templates(new_control));
    }
}

void move_probe_commands(Machine& m, std::string_view previous_control, std::string_view new_control) {
    const ProbeCommands current{m.probe_on_cmd, m.probe_off_cmd};
    // The commands are judged as a pair: one changed by the user keeps both. Fanuc's defaults are
    // both empty, so leaving Fanuc without probe commands brings in the new control's pair.
    if (current != default_probe_commands(previous_control) && !all_blank({&m.probe_on_cmd, &m.probe_off_cmd})) return;
    ProbeCommands next = default_probe_commands(new_control);
    m.probe_on_cmd = std::move(next.probe_on_cmd);
    m.probe_off_cmd = std::move(next.probe_off_cmd);
}

// With header, line and footer blank the distance line follows whatever it holds.
void move_report_templates(Machine& m, std::string_view previous_control, std::string_view new_control) {
    const bool blank = all_blank({&m.report_header, &m.report_line, &m.report_footer});
    // Unless the first three are blank, the comparison includes the distance line, so an edited
    // distance line alone keeps the whole group.
    if (blank || report_templates_of(m) == default_report_templates(previous_control)) {
        set_report_templates(m, default_report_templates(new_control));
    }
}

void move_diameter_report(Machine& m, std::string_view previous_control, std::string_view new_control) {
    if (is_blank(m.diameter_report_line) || m.diameter_report_line == default_diameter_report_line(previous_control)) {
        m.diameter_report_line = default_diameter_report_line(new_control);
    }
}

void move_tilt_templates(Machine& m, std::string_view previous_control, std::string_view new_control) {
    const TiltTemplates current{m.cycle800_tc, m.cycle800_enter, m.cycle800_exit};
    // A filled cycle800_tc fails both tests, as its default is empty, and so keeps the enter and
    // exit texts too.
    const bool blank = all_blank({&m.cycle800_tc, &m.cycle800_enter, &m.cycle800_exit});
    if (blank || current == default_tilt_templates(previous_control)) {
        set_tilt_templates(m, default_tilt_templates(new_control));
    }
}

void move_tcp_templates(Machine& m, std::string_view previous_control, std::string_view new_control) {
    const TcpTemplates current{m.tcp_enter, m.tcp_exit};
    if (all_blank({&m.tcp_enter, &m.tcp_exit}) || current == default_tcp_templates(previous_control)) {
        set_tcp_templates(m, default_tcp_templates(new_control));
    }
}

} // namespace

// Heidenhain's 1610 lies just above Q1600 to Q1603 and Q1607 to Q1609, which the default touch
// block uses.
std::uint64_t default_var_base(std::string_view control_key) {
    switch (control_kind(control_key)) {
    case ControlKind::Fanuc: return 500;
    case ControlKind::Heidenhain: return 1610;
    case ControlKind::Siemens: return 100;
    }
    return 100;
}

Machine machine_for_control(std::string_view control_key) {
    Machine m = machine_defaults();
    m.control_unit = "siemens";
    // These groups must equal the Siemens defaults, or the conversion below would take them for
    // user text and keep them.
    set_program_templates(m, control_templates("siemens"));
    m.wcs_registers = default_wcs_registers("siemens");
    m.diameter_report_line = default_diameter_report_line("siemens");
    if (control_key == "siemens") return m;
    // Set before converting, since convert_machine_to_control reads its target from here.
    m.control_unit = std::string(control_key);
    // Every group still holds the Siemens defaults, so nothing user-written can be replaced here.
    static_cast<void>(convert_machine_to_control(m, "siemens"));
    return m;
}

std::vector<std::string> convert_machine_to_control(Machine& m, std::string_view previous_control) {
    const std::string new_control = m.control_unit;
    move_program_templates(m, previous_control, new_control);
    // Going to Heidenhain, a Fanuc machine's 500 becomes 1610 and 700 stays. 100 is moved from
    // whichever control, so a 100 entered by hand becomes 1610 too.
    if (m.var_base == default_var_base(previous_control) || m.var_base == 100) {
        m.var_base = default_var_base(new_control);
    }
    // Switched on for Heidenhain; a move away leaves the flag as it is.
    if (new_control == "heidenhain") m.hh_block_numbers = true;
    move_probe_commands(m, previous_control, new_control);
    move_report_templates(m, previous_control, new_control);
    move_diameter_report(m, previous_control, new_control);
    move_tilt_templates(m, previous_control, new_control);
    move_tcp_templates(m, previous_control, new_control);
    const RegisterMove registers = register_move(m.wcs_registers, previous_control, new_control);
    if (registers.replace) m.wcs_registers = default_wcs_registers(new_control);

    // Runs after the moves: done first, it would find G28 in an untouched Fanuc header and name it
    // as replaced.
    std::vector<std::string> replaced = convert_foreign_templates(m);
    if (registers.replaces_foreign_syntax) replaced.emplace_back(wcs_registers_group_name);
    return replaced;
}

std::vector<std::string> convert_foreign_templates(Machine& m) {
    const std::string key = m.control_unit;
    ProgramTemplates programs = control_templates(key);
    ProbeCommands probe = default_probe_commands(key);
    TiltTemplates tilt = default_tilt_templates(key);
    TcpTemplates tcp = default_tcp_templates(key);
    ReportTemplates reports = default_report_templates(key);
    std::string diameter = default_diameter_report_line(key);

    std::vector<std::string> replaced;
    // Records the name only after a real replacement; the order of the calls below is the order of
    // the returned names.
    const auto replace_if_foreign = [&](std::string_view name, std::initializer_list<const std::string*> tested,
                                        const auto& take_defaults) {
        if (!any_foreign(key, tested)) return;
        take_defaults();
        replaced.emplace_back(name);
    };
    replace_if_foreign("Program başı", {&m.program_header}, [&] { m.program_header = programs.program_header; });
    replace_if_foreign("Takım çağrısı", {&m.tool_call_line}, [&] { m.tool_call_line = programs.tool_call_line; });
    replace_if_foreign("Hızlı geçiş", {&m.rapid_line}, [&] { m.rapid_line = programs.rapid_line; });
    replace_if_foreign("Dokunma bloğu", {&m.touch_block}, [&] { m.touch_block = programs.touch_block; });
    replace_if_foreign("Program sonu", {&m.program_footer}, [&] { m.program_footer = programs.program_footer; });
    replace_if_foreign("Prob aç", {&m.probe_on_cmd}, [&] { m.probe_on_cmd = probe.probe_on_cmd; });
    replace_if_foreign("Prob kapat", {&m.probe_off_cmd}, [&] { m.probe_off_cmd = probe.probe_off_cmd; });
    // Tested together because an exit text may carry no keyword: Fanuc's "G69" is recognised
    // through the "G68.2" of its enter text. cycle800_tc is not tested but is cleared with them.
    replace_if_foreign("Düzlem çevirme", {&m.cycle800_enter, &m.cycle800_exit}, [&] { set_tilt_templates(m, tilt); });
    replace_if_foreign("TCP", {&m.tcp_enter, &m.tcp_exit}, [&] { set_tcp_templates(m, tcp); });
    // One foreign text replaces all three, since they belong together: the Fanuc header opens the
    // output with POPEN and the footer closes it with PCLOS.
    replace_if_foreign("Rapor", {&m.report_header, &m.report_line, &m.report_footer}, [&] {
        m.report_header = reports.report_header;
        m.report_line = reports.report_line;
        m.report_footer = reports.report_footer;
    });
    replace_if_foreign("Mesafe raporu", {&m.distance_report_line},
                       [&] { m.distance_report_line = reports.distance_report_line; });
    replace_if_foreign("Çap raporu", {&m.diameter_report_line}, [&] { m.diameter_report_line = diameter; });
    return replaced;
}

std::vector<std::string> foreign_control_words(std::string_view control_key, std::string_view text) {
    const bool fanuc = control_key == "fanuc";
    const bool siemens = control_key == "siemens";
    const bool heidenhain = control_key == "heidenhain";
    std::vector<std::string> found;
    std::size_t start = 0;
    // With <=, a text ending in a line feed gets a last pass over an empty line: "G90\n" has size
    // 4 and start becomes 4, which substr still accepts. Empty text takes one such pass.
    while (start <= text.size()) {
        const std::size_t line_feed = text.find('\n', start);
        const std::size_t end = line_feed == std::string_view::npos ? text.size() : line_feed;
        std::string_view line = text.substr(start, end - start);
        if (line_feed != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);

        // Words in comments must not count: for Siemens, "g31 X1 ; G28" reports G31 alone.
        // Parentheses stay code for the other controls, as Siemens writes IF ($AC_MEA[1]==0).
        const std::string code =
            ascii_upper(fanuc ? without_parenthesised_comments(line) : std::string(line.substr(0, line.find(';'))));
        if (!fanuc) append_found(found, fanuc_keywords, code);
        if (!siemens) append_found(found, siemens_keywords, code);
        if (!heidenhain) append_found(found, heidenhain_keywords, code);

        if (line_feed == std::string_view::npos) break;
        start = line_feed + 1;
    }
    return found;
}

std::optional<std::string_view> control_of_syntax(std::string_view text) {
    const std::string_view t = trim_white_space(text);
    if (t.empty()) return std::nullopt;
    // The first character decides before the FN search. The Q test is case-sensitive and wants a
    // digit next, so "QS1601" does not pass it. The returned views point at literals and stay
    // valid.
    if (t.front() == '#') return "fanuc";
    if (t.front() == '$') return "siemens";
    if (t.size() >= 2 && t[0] == 'Q' && t[1] >= '0' && t[1] <= '9') return "heidenhain";
    const std::string upper = ascii_upper(t);
    if (upper.find("FN 25") != std::string::npos || upper.find("FN25") != std::string::npos) return "heidenhain";
    return std::nullopt;
}

std::optional<std::string> foreign_syntax_in_register(std::string_view control_key, const WcsRegisterConfig& reg) {
    std::vector<const std::string*> tested;
    // Texts of the write method not in use are ignored, so a leftover there is not reported.
    if (reg.write_method == "function") {
        tested = {&reg.write_fn};
    } else {
        tested = {&reg.x_addr, &reg.y_addr, &reg.z_addr};
    }
    for (const std::string* text : tested) {
        const std::string_view trimmed = trim_white_space(*text);
        if (trimmed.empty()) continue;
        const std::optional<std::string_view> control = control_of_syntax(trimmed);
        if (!control || *control == control_key) continue;
        // A write function can span lines: "$A=1\r\nSTOPRE" gives "$A=1".
        std::string_view first_line = trimmed.substr(0, trimmed.find('\n'));
        if (!first_line.empty() && first_line.back() == '\r') first_line.remove_suffix(1);
        return std::string(first_line);
    }
    return std::nullopt;
}
