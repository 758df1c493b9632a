#include "codegen/siemens_program.h"

#include "codegen/wcs_section.h"

#include "codegen/block_numbers.h"
#include "codegen/moves.h"
#include "codegen/plan_predicates.h"
#include "codegen/probe_tool.h"
#include "codegen/report_section.h"
#include "codegen/siemens_point_section.h"
#include "codegen/siemens_snippets.h"
#include "codegen/wcs_section.h"
#include "machine/nc_text.h"
#include "nc_lang/nc_template.h"
#include "plan/plan_lookup.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace {

const std::string banner_rule = "; " + std::string(57, '=');

// The probe's tool call of the built-in header: by number "T5 D1", by name "T="Probe" D1".
std::string tool_call(const AppParams& params, const Machine* machine) {
    const std::string_view probe_tool = machine ? trim_white_space(machine->probe_tool) : std::string_view();
    if (!probe_tool.empty()) {
        if (!probe_tool.empty() && !contains_non_digit(probe_tool)) return fmt::format("T{} D1", probe_tool);
        return fmt::format("T=\"{}\" D1", without_double_quotes(probe_tool));
    }
    if (params.tool_mode == "name") return fmt::format("T=\"{}\" D1", without_double_quotes(params.tool_value));
    return fmt::format("T{} D1", params.tool_value);
}

// A move to a machine position: the tool axis retracts alone first, then X and Y follow, so the
// probe never crosses the part diagonally on its way out.
Result<void> machine_position_move(ProgramLines& lines, const Machine* machine, Vec3 position, float feed,
                                   std::string_view comment) {
    BlockNumbers numbers(machine);
    const auto [x, y, z] = numbers.address(position, "makine pozisyonu");
    const std::string f = numbers.address(feed, "hızlı ilerleme");
    if (Result<void> ok = numbers.outcome(); !ok) return ok;
    lines.push_back(fmt::format("SUPA G0 Z{} F{}  ; {}", z, f, comment));
    lines.push_back(fmt::format("SUPA G0 X{} Y{}", x, y));
    return {};
}

class SiemensProgram {
public:
    explicit SiemensProgram(const ProgramInputs& inputs) : in_(inputs) {
        const Machine* m = in_.machine;
        state_.measured = siemens_touch_vars();
        state_.report_line = m ? m->report_line : std::string(siemens_text::report_line);
        state_.report_file = report_file_name(m);
        state_.ring_passes = in_.params.hole_pass_mode == "single";
        report_header_ = m ? m->report_header : std::string(siemens_text::report_header);
        report_footer_ = m ? m->report_footer : std::string(siemens_text::report_footer);
        var_base_ = m ? m->var_base : 100;
    }

    Result<GeneratedProgram> write();

private:
    ProgramLines& lines() { return state_.lines; }
    void write_prologue();
    Result<void> write_header();
    Result<void> write_built_in_header();
    Result<void> write_sections(std::optional<std::size_t> position);
    void write_report_frame(const std::string& report_template);
    [[nodiscard]] bool report_wanted() const;
    Result<void> write_points();
    Result<void> write_footer();
    [[nodiscard]] std::size_t line_count() const { return lines_in_text_ + state_.lines.size(); }
    void move_lines_to_text();
    void write_report_file_deletion();

    const ProgramInputs& in_;
    SiemensWriterState state_;
    WriterState sections_;  // counters and warnings of the branch sections
    std::vector<PointLineRange> point_lines_;
    std::string report_header_;
    std::string report_footer_;
    std::uint64_t var_base_ = 100;
    bool report_open_ = false;
    // The program text so far. Written lines move into it after every point, so a long program is
    // held once, as text, not also as a list of lines.
    std::string text_;
    std::size_t lines_in_text_ = 0;
    std::size_t report_start_ = 0;               // the line the report file's deletion goes in front of
    std::optional<std::size_t> deletion_offset_;  // in text_, while no line writing the file is seen
};

void SiemensProgram::write_prologue() {
    // One DEF statement may declare several variables of one type, separated by commas.
    lines().insert(lines().end(), {"%_N_VELMORANDIX_MPF", "DEF REAL _Z_FREI=0", "DEF REAL _Xt=0, _Yt=0, _Zt=0",
                                     "DEF INT _RHATA=0  ; rapor WRITE hata kodu", ""});
}

Result<void> SiemensProgram::write_built_in_header() {
    const Machine* m = in_.machine;
    BlockNumbers numbers(m);
    const std::string rapid = numbers.address(in_.params.rapid_f, "hızlı ilerleme");
    const std::string radius = numbers.value(in_.params.stylus_r, "stylus yarıçapı");
    if (Result<void> ok = numbers.outcome(); !ok) return ok;
    lines().insert(lines().end(), {
        banner_rule,
        "; VELMOR ANDIX - Siemens 840Dsl - PICK TABANLI OLCUM PROGRAMI",
        fmt::format("; {} nokta icin uretildi", in_.points.size()),
        "; *** ILK CALISMADA TEK BLOK (Single Block) KULLANIN ***",
        banner_rule,
        "",
        "G500",
        "CYCLE800()",
        "TRAFOOF",
        "",
        tool_call(in_.params, m),
        "M6",
        "STOPRE",
        fmt::format("G90 G17 G40 G01 F{}", rapid),
        "",
        fmt::format("R{}={}  ; stylus yaricapi", var_base_, radius),
        "",
    });
    if (!m || !m->measure_start_pos) return {};
    if (Result<void> ok = machine_position_move(lines(), m, *m->measure_start_pos, in_.params.rapid_f,
                                                "olcum baslangic pozisyonu (makine koordinati)");
        !ok) {
        return ok;
    }
    lines().push_back("");
    return {};
}

Result<void> SiemensProgram::write_header() {
    const Machine* m = in_.machine;
    if (!m || is_blank(m->program_header)) return write_built_in_header();
    const std::string tool = probe_tool_number(in_.params.tool_value, m);
    Result<std::string> header = fill_safe_height(fill_tool_placeholder(m->program_header, tool), m, in_.safe_z);
    if (!header) return fail(header.error());
    append_lines(lines(), split_nc_lines(*header));
    lines().push_back("");
    return {};
}

Result<void> SiemensProgram::write_sections(std::optional<std::size_t> position) {
    for (const PlanBranch& entry : in_.branch_entries) {
        if (entry.after != position) continue;
        if (Result<void> ok = write_report_section(lines(), in_.params.frame_mode, in_.points, in_.groups,
                                                   in_.machine, sections_, entry.kind, entry.branch_id);
            !ok) {
            return ok;
        }
    }
    return {};
}

void SiemensProgram::write_report_frame(const std::string& report_template) {
    append_lines(lines(), fill_report_template(report_template, state_.report_file, 0, state_.measured, {}));
    lines().push_back("");
}

bool SiemensProgram::report_wanted() const {
    for (const ProbePoint& p : in_.points) {
        if (point_wants_report_line(p, in_.groups, in_.machine)) return true;
    }
    return false;
}

Result<void> SiemensProgram::write_points() {
    const std::size_t n = in_.points.size();
    if (n > 0 && report_wanted()) {
        lines().push_back("; --- Rapor (bkz. Machine.report_*, Makine Kütüphanesi'nde düzenlenebilir) ---");
        write_report_frame(report_header_);
        report_open_ = true;
    }
    // The points after which branch sections come, marked once instead of asked at every point.
    std::vector<bool> sections_after(n, false);
    for (const PlanBranch& entry : in_.branch_entries) {
        if (entry.after && *entry.after < n) sections_after[*entry.after] = true;
    }
    point_lines_.reserve(n);
    move_lines_to_text();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t text_before = text_.size();
        const std::uint64_t first = line_count();
        // A work-offset branch measures in the register it writes: selected before its first touch.
        if (const PointGroup* zero_branch = in_.machine ? wcs_branch_starting_at(in_.points, in_.groups, i) : nullptr) {
            if (Result<void> ok = write_wcs_register_selection(lines(), *in_.machine, *zero_branch); !ok) return ok;
        }
        if (Result<void> ok = write_point_section(state_, in_, i); !ok) return ok;
        lines().push_back("");
        point_lines_.push_back({in_.points[i].id, first, line_count()});
        move_lines_to_text();
        if (i + 1 >= n) break;
        // The first point tells about how long each is: room for all of them at once instead of
        // copying the text written so far each time it doubles.
        if (i == 0) text_.reserve(text_.size() + (text_.size() - text_before) * (n - 1) * 5 / 4 + 4096);
        if (!sections_after[i]) continue;
        // A section between points may write files of its own: the report file is closed around it.
        if (report_open_) write_report_frame(report_footer_);
        if (Result<void> ok = write_sections(i); !ok) return ok;
        if (report_open_) write_report_frame(report_header_);
    }
    if (report_open_) write_report_frame(report_footer_);
    if (n > 0) return write_sections(n - 1);
    return {};
}

Result<void> SiemensProgram::write_footer() {
    const Machine* m = in_.machine;
    if (m && !is_blank(m->program_footer)) {
        Result<std::string> footer = fill_safe_height(m->program_footer, m, in_.safe_z);
        if (!footer) return fail(footer.error());
        append_lines(lines(), split_nc_lines(*footer));
        return {};
    }
    lines().push_back("; --- Sonuc mesajlari ---");
    for (std::size_t k = 0; k < in_.points.size(); ++k) {
        const std::uint64_t first = var_base_ + 3 * k + 10;
        lines().push_back(fmt::format("MSG(\"Nokta {}: X=\" << R{} << \" Y=\" << R{} << \" Z=\" << R{})", k + 1, first,
                                      first + 1, first + 2));
        lines().push_back("G4 F2");
    }
    lines().push_back("MSG(\"\")");
    lines().push_back("");
    if (m && m->measure_end_pos) {
        if (Result<void> ok = machine_position_move(lines(), m, *m->measure_end_pos, in_.params.rapid_f,
                                                    "olcum bitis pozisyonu (makine koordinati)");
            !ok) {
            return ok;
        }
        lines().push_back("");
    }
    lines().push_back("M30");
    return {};
}

void SiemensProgram::move_lines_to_text() {
    const std::string file_word = "\"" + state_.report_file + "\"";
    for (const std::string& line : lines()) {
        if (lines_in_text_ == report_start_) deletion_offset_ = text_.size();
        if (lines_in_text_ > 0) text_ += '\n';
        text_ += line;
        ++lines_in_text_;
        if (!deletion_offset_) continue;
        const std::string_view code = trim_white_space(line);
        if (code.starts_with("WRITE(") && code.find(file_word) != std::string_view::npos) write_report_file_deletion();
    }
    lines().clear();
}

// WRITE appends to its file, which outlives the program on the control: a run that writes report
// lines first deletes the file, once, before anything is written, so the file holds that run alone
// and the results import never reads an earlier run's lines as this one's. A program that writes no
// report line leaves the previous report in place.
//
// Written when the first line writing the file reaches the text, which is early: little text follows
// the place the deletion goes in. The point ranges after it move down by its lines.
void SiemensProgram::write_report_file_deletion() {
    const std::array<std::string, 3> deletion{
        "; RAPOR DOSYASI BOSALTILIR: bu calismanin sonuclari bastan yazilir",
        fmt::format("DELETE(_RHATA,\"{}\")", state_.report_file),
        "",
    };
    std::string text;
    for (const std::string& line : deletion) {
        if (report_start_ > 0) text += '\n';
        text += line;
        if (report_start_ == 0) text += '\n';
    }
    text_.insert(*deletion_offset_, text);
    deletion_offset_.reset();
    lines_in_text_ += deletion.size();
    for (PointLineRange& range : point_lines_) {
        if (range.first_line < report_start_) continue;
        range.first_line += deletion.size();
        range.end_line += deletion.size();
    }
}

Result<GeneratedProgram> SiemensProgram::write() {
    const Machine* m = in_.machine;
    write_prologue();
    if (Result<void> ok = write_header(); !ok) return fail(ok.error());
    emit_probe_on(lines(), m);
    const Result<bool> start = emit_safe_position(lines(), m, "guvenli baslangic noktasi (makine koordinati)");
    if (!start) return fail(start.error());
    if (*start) lines().push_back("");
    report_start_ = line_count();
    if (Result<void> ok = write_sections(std::nullopt); !ok) return fail(ok.error());
    if (Result<void> ok = write_points(); !ok) return fail(ok.error());
    const Result<bool> end = emit_safe_position(lines(), m, "guvenli bitis noktasi (makine koordinati)");
    if (!end) return fail(end.error());
    if (*end) lines().push_back("");
    emit_probe_off(lines(), m);
    if (Result<void> ok = write_footer(); !ok) return fail(ok.error());

    move_lines_to_text();
    GeneratedProgram program;
    program.code = std::move(text_);
    program.point_lines = std::move(point_lines_);
    program.warnings = std::move(sections_.warnings);
    program.diameter_nominals = std::move(sections_.diameter_nominals);
    return program;
}

} // namespace

Result<GeneratedProgram> write_siemens_program(const ProgramInputs& inputs) {
    return SiemensProgram(inputs).write();
}
