/*
 * Writes a whole measuring program by filling the machine's text templates and appending the lines
 * to one shared list. The header, tool call and safe position come first, then each point in plan
 * order with report sections between them, then the closing lines. For a point, the route in is
 * followed by the touch, the contact correction, the stored result and the optional report and
 * tolerance lines, then the way out. The open tilted plane is remembered across points and decides
 * how positions are converted. Any failure ends the writing with an error instead of a partial
 * program.
 */
#include "codegen/template_writer.h"

#include "codegen/block_numbers.h"
#include "codegen/deviation_blocks.h"
#include "codegen/moves.h"
#include "codegen/probe_tool.h"
#include "codegen/report_section.h"
#include "codegen/safe_stop.h"
#include "codegen/siemens_point_section.h"
#include "codegen/siemens_snippets.h"
#include "codegen/sim_path.h"
#include "codegen/template_writer_finish.h"
#include "codegen/template_writer_touch.h"
#include "codegen/tilted_plane.h"
#include "codegen/wcs_section.h"
#include "machine/nc_text.h"
#include "nc_lang/nc_template.h"
#include "nc_lang/nc_words.h"
#include "plan/path_geometry.h"
#include "plan/plan_lookup.h"
#include "plan/tilt_rotation.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>

namespace {

// The tilted plane the program is in, fixed by the point that entered it.
struct OpenTilt {
    // placed() hands the pivot and both angles to the transform, so they must be the same values
    // that were given to enter_tilted_plane.
    Vec3 pivot;
    float angle_a = 0.0f;
    float angle_b = 0.0f;
};

// A missing frame matches nothing, not even another missing one, so an untilted neighbour or the
// end of the plan counts as a change of frame.
bool same_owner(const std::optional<TiltFrame>& a, const std::optional<TiltFrame>& b) {
    return a && b && a->owner_id == b->owner_id && a->owner_kind == b->owner_kind;
}

// The point's path before anything is written: refused paths stop the program.
struct PointPath {
    Vec3 approach;
    Vec3 retreat;
    std::vector<Vec3> exit;  // never empty; the last one is the top of the way out
};

class TemplateProgram {
public:
    // The machine pointer is dereferenced in the initialiser list, so it must be checked for null
    // before construction. The object keeps a reference to the inputs and pointers to their branch
    // entries and groups, so the inputs must outlive it and stay unchanged.
    explicit TemplateProgram(const ProgramInputs& inputs)
        : in_(inputs), machine_(*inputs.machine), measured_(measured_position_vars(inputs.machine)),
          tool_text_(probe_tool_number(inputs.params.tool_value, inputs.machine)),
          report_file_(report_file_name(inputs.machine)) {
        // Looked up once here rather than searched for at every point: a long plan has many branches.
        for (const PlanBranch& entry : in_.branch_entries) sections_[entry.after].push_back(&entry);
        for (const PointGroup& group : in_.groups) branches_.try_emplace(group.id, &group);
    }

    // Meant to run once per object: the line ranges, warnings and diameter nominals are moved out
    // into the result at the end.
    Result<GeneratedProgram> write();

private:
    // --- Pieces
    void append_template(std::string_view text) { append_lines(lines_, split_nc_lines(text)); }
    std::string points_filled(std::string_view text) const {
        return replace_all(replace_all(text, "{N_POINTS}", std::to_string(in_.points.size())), "{POINT_VAR}",
                           fanuc_point_var(&machine_));
    }
    // The report's opening and closing lines belong to no point, so the number is 0 and the
    // deviation words are empty.
    void report_frame(std::string_view report_template) {
        append_lines(lines_, fill_report_template(report_template, report_file_, 0, measured_, {}));
        lines_.push_back("");
    }
    // The emitter tells whether it wrote anything; the blank separator line follows only real
    // output.
    Result<void> safe_position(std::string_view comment) {
        const Result<bool> wrote = emit_safe_position(lines_, &machine_, comment);
        if (!wrote) return fail(wrote.error());
        if (*wrote) lines_.push_back("");
        return {};
    }
    // An empty position stands for the place before the first point. Entries at one position are
    // written in the order they were given, and the first failure stops the rest.
    Result<void> sections_after(std::optional<std::size_t> position) {
        const auto here = sections_.find(position);
        if (here == sections_.end()) return {};
        for (const PlanBranch* entry : here->second) {
            if (Result<void> ok = write_report_section(lines_, in_.params.frame_mode, in_.points, in_.groups, &machine_,
                                                       state_, entry->kind, entry->branch_id);
                !ok) {
                return ok;
            }
        }
        return {};
    }
    // Gives null both for a point without a branch and for a branch id that no group has, so
    // callers need a single test.
    const PointGroup* branch_of(const ProbePoint& point) const {
        if (!point.branch_id) return nullptr;
        const auto found = branches_.find(*point.branch_id);
        return found == branches_.end() ? nullptr : found->second;
    }
    // One point that wants a report line is enough to open the report for the whole program.
    bool report_wanted() const {
        return std::any_of(in_.points.begin(), in_.points.end(), [&](const ProbePoint& p) {
            return point_wants_report_line(p, in_.groups, &machine_);
        });
    }

    // --- Moves
    Vec3 placed(Vec3 p) const {
        // Positions stay as they are when no plane is open, and under tool centre point control,
        // where they remain in work coordinates. Otherwise they are converted into the plane that
        // is open now, so the result depends on when this is called.
        if (!open_ || in_.params.frame_mode == "tcp") return p;
        return tilt_transform_for_control(&machine_, p, open_->pivot, open_->angle_a, open_->angle_b);
    }
    // With in_frame false the position is written unconverted even while a plane is open. The
    // caller has to choose the flag that fits the lines already written.
    Result<void> rapid(Vec3 position, bool in_frame, std::uint64_t number) {
        const Result<void> ok = push_move_template_lines(lines_, &machine_, machine_.rapid_line,
                                                         in_frame ? placed(position) : position, in_.params.rapid_f);
        return ok ? ok : fail(point_failure_text(number, ok.error()));
    }
    // The way out read backwards: three exit positions are driven third, second, first here, and
    // first, second, third in exit_path.
    Result<void> entry_path(const PointPath& path, bool in_frame, std::uint64_t number) {
        for (std::size_t k = path.exit.size(); k-- > 0;) {
            if (Result<void> ok = rapid(path.exit[k], in_frame, number); !ok) return ok;
        }
        return {};
    }
    Result<void> exit_path(const PointPath& path, bool in_frame, std::uint64_t number) {
        for (const Vec3& p : path.exit) {
            if (Result<void> ok = rapid(p, in_frame, number); !ok) return ok;
        }
        return {};
    }

    // --- Points
    Result<PointPath> path_of(const ProbePoint& point) const;
    Result<void> route_failure_exits(std::size_t from, const PointPath& path, std::uint64_t number);
    void append_fanuc_exit_blocks();
    Result<void> write_point(std::size_t i);
    Result<void> enter_frame(const TiltFrame& frame, std::uint64_t number);
    Result<void> touch_and_evaluate(std::size_t i, const TouchPositions& touch, const RotaryWords& rotary);
    Result<void> evaluate(std::size_t i, const TouchPositions& touch);

    const ProgramInputs& in_;
    const Machine& machine_;
    const PointVars measured_;
    const std::string tool_text_;
    const std::string report_file_;
    ProgramLines lines_;
    // Shared by all the report sections, so what an earlier section recorded is there for a later
    // one, and the warnings end up in the result.
    WriterState state_;
    std::vector<PointLineRange> point_lines_;
    // Set by enter_frame and cleared by write_point once the plane has been left; it stays set
    // between neighbouring points of one owner.
    std::optional<OpenTilt> open_;
    ProgramLines fanuc_exit_blocks_;  // the ways out of the failure jumps of tilted touches
    bool report_open_ = false;
    // The report sections after each plan position (none: before the first point), in plan order.
    std::map<std::optional<std::size_t>, std::vector<const PlanBranch*>> sections_;
    std::unordered_map<std::uint64_t, const PointGroup*> branches_;  // the first branch of each id
};

// Errors go back without a point number; write_point adds it. The same three path functions as in
// the simulated path are used, but there a refusal drops the point, while here it ends the
// program.
Result<PointPath> TemplateProgram::path_of(const ProbePoint& point) const {
    const float approach_distance = in_.params.approach;
    Result<Vec3> approach = approach_position(point, approach_distance);
    if (!approach) return fail(approach.error());
    Result<Vec3> retreat = retreat_position(point, approach_distance);
    if (!retreat) return fail(retreat.error());
    Result<std::vector<Vec3>> exit = exit_path_points(point, approach_distance, in_.safe_z);
    if (!exit) return fail(exit.error());
    return PointPath{*approach, *retreat, std::move(*exit)};
}

// Fanuc: a failure jump of a touch in a tilted frame (to the shared no-trigger or tolerance stop)
// goes first to a block of its own at the program end, which leaves along the point's way out in
// the frame, as the normal flow does, and only then jumps on to the shared stop. The other
// controls leave along the tool axis in their stop blocks.
Result<void> TemplateProgram::route_failure_exits(std::size_t from, const PointPath& path, std::uint64_t number) {
    if (control_kind(machine_.control_unit) != ControlKind::Fanuc) return {};
    // The point's own labels are a base plus its number, so the number is limited to 9999; a
    // tilted point numbered 10000 is refused.
    if (number >= 10000) {
        return fail(point_failure_text(number, "eğik düzlemde en çok 9999 nokta yazılabilir (Fanuc sıra numarası)."));
    }
    // The moves are converted by placed(), so this has to run while the point's plane is still
    // open.
    ProgramLines moves;
    for (const Vec3& p : path.exit) {
        const Result<void> ok = push_move_template_lines(moves, &machine_, machine_.rapid_line, placed(p), in_.params.rapid_f);
        if (!ok) return fail(point_failure_text(number, ok.error()));
    }
    // The own label is put on the first of these lines, so without any the jumps keep pointing at
    // the shared stop.
    if (moves.empty()) return {};
    struct Target {
        std::uint64_t shared, own;
    };
    const std::array<Target, 2> targets{{{9999, fanuc_no_trigger_exit_base + number},
                                         {fanuc_tolerance_label, fanuc_tolerance_exit_base + number}}};
    for (const Target& target : targets) {
        const std::string jump = fmt::format("GOTO{}", target.shared);
        bool jumps = false;
        // Starting at the touch's first line leaves the jumps of earlier points alone. Only a jump
        // that ends its line is changed: GOTO9999 at the end matches, while GOTO99991 has a
        // further digit after the match and is skipped.
        for (std::size_t k = from; k < lines_.size(); ++k) {
            const std::size_t at = lines_[k].find(jump);
            if (at == std::string::npos || at + jump.size() < lines_[k].size()) continue;
            lines_[k] = lines_[k].substr(0, at) + fmt::format("GOTO{}", target.own);
            jumps = true;
        }
        // A way out is written just for a stop this touch really jumps to, so a touch without a
        // tolerance check gets no block for it.
        if (!jumps) continue;
        fanuc_exit_blocks_.push_back(nc_comment(&machine_, fmt::format("NOKTA {} CIKIS YOLU", number)));
        // The label shares a line with the first move, so the jump lands directly on the way out.
        fanuc_exit_blocks_.push_back(fmt::format("N{} {}", target.own, moves.front()));
        fanuc_exit_blocks_.insert(fanuc_exit_blocks_.end(), moves.begin() + 1, moves.end());
        // The point variable is set to this point's number after the moves and right before the
        // jump, so the shared stop is reached with that value.
        fanuc_exit_blocks_.push_back(fmt::format("{}={}", fanuc_point_var(&machine_), number));
        fanuc_exit_blocks_.push_back(jump);
    }
    return {};
}

// The blocks go after the footer's last real line but before a closing percent sign. For an ending
// of M30, %, and a blank line, they are inserted between M30 and %. The footer must therefore
// already be in the list.
void TemplateProgram::append_fanuc_exit_blocks() {
    if (fanuc_exit_blocks_.empty()) return;
    auto end = lines_.end();
    while (end != lines_.begin() && trim_white_space(*(end - 1)).empty()) --end;
    if (end != lines_.begin() && trim_white_space(*(end - 1)) == "%") --end;
    lines_.insert(end, fanuc_exit_blocks_.begin(), fanuc_exit_blocks_.end());
}

Result<void> TemplateProgram::enter_frame(const TiltFrame& frame, std::uint64_t number) {
    const TiltAngles angles = axis_tilt_angles(frame.axis);
    if (Result<void> ok = enter_tilted_plane(lines_, in_.params, &machine_, frame.pivot, angles.angle_a, angles.angle_b);
        !ok) {
        return fail(point_failure_text(number, ok.error()));
    }
    // Recorded only after the entry lines were written successfully; from here on placed()
    // converts into this plane.
    open_ = OpenTilt{frame.pivot, angles.angle_a, angles.angle_b};
    return {};
}

// Writes nothing unless the point's branch is a measuring one that wants a report line or a
// tolerance alarm. The two are independent: with reports switched off on the machine, an alarm
// still gets its deviation and check.
Result<void> TemplateProgram::evaluate(std::size_t i, const TouchPositions& touch) {
    const ProbePoint& point = in_.points[i];
    const std::uint64_t number = i + 1;
    const PointGroup* branch = branch_of(point);
    const bool measuring = branch && branch->purpose == "measure";
    const bool reported = measuring && machine_.reports_enabled && branch->report_enabled;
    const bool alarmed = measuring && branch->tol_alarm;
    if (!reported && !alarmed) return {};

    // An aimed touch is judged against the point itself, along its face's normal.
    const Vec3 nominal = touch.face_normal ? to_vec3(point.pos) : touch.surface;
    // The second position is the nominal shifted by the offset from surface to approach. For an
    // ordinary touch that is the approach position; for an aimed touch it keeps the same direction
    // while starting from the point itself.
    Result<AxisDeviation> deviation = write_axis_deviation(lines_, &machine_, nominal,
                                                           nominal + (touch.approach - touch.surface), measured_,
                                                           touch.face_normal);
    if (!deviation) return fail(point_failure_text(number, deviation.error()));
    if (reported) {
        const ReportWords words{deviation->axis, deviation->nominal, deviation->nominal_var, deviation->deviation_var};
        append_lines(lines_, fill_report_template(machine_.report_line, report_file_, number, measured_, words));
    }
    if (!alarmed) return {};
    // Limits entered in reverse are put in order: 0.1 and -0.1 become -0.1 and 0.1.
    float lower = std::min(branch->tol_lower, branch->tol_upper);
    float upper = std::max(branch->tol_lower, branch->tol_upper);
    // The result of min and max with a NaN depends on the order of the arguments, so both limits
    // are set again here. With a NaN lower limit and an upper limit of 0.05, both become 0.05.
    if (std::isnan(branch->tol_lower)) lower = upper = branch->tol_upper;
    if (std::isnan(branch->tol_upper)) lower = upper = branch->tol_lower;
    return write_tolerance_check(lines_, &machine_, deviation->deviation_var, lower, upper, number);
}

// The order of the written lines matters: the touch block, then the contact correction, then the
// copies into the result variables, so these copies take the measured variables as the correction
// left them.
Result<void> TemplateProgram::touch_and_evaluate(std::size_t i, const TouchPositions& touch, const RotaryWords& rotary) {
    const std::uint64_t number = i + 1;
    const Result<Vec3> d =
        fill_touch_block_template(lines_, machine_, in_.params, touch, number, rotary, measured_, tool_text_);
    if (!d) return fail(d.error());
    if (Result<void> ok =
            write_contact_correction(lines_, in_.params.tool_value, &machine_, contact_correction(touch), measured_);
        !ok) {
        return fail(point_failure_text(number, ok.error()));
    }
    // The measured variables are the same names for the whole program, so the values are copied
    // into variables chosen by the point's index before the next touch. This index starts at 0,
    // unlike the number used in messages.
    const PointVars result = point_result_vars(&machine_, i);
    lines_.push_back(nc_assign(&machine_, result.x, measured_.x));
    lines_.push_back(nc_assign(&machine_, result.y, measured_.y));
    lines_.push_back(nc_assign(&machine_, result.z, measured_.z));
    return evaluate(i, touch);
}

// Writes one point from the transit before it to the way out after it. The frames of the previous
// and next points decide whether a plane is entered or left here, and the ring test decides
// whether the hole is entered or left.
Result<void> TemplateProgram::write_point(std::size_t i) {
    const std::vector<ProbePoint>& points = in_.points;
    const ProbePoint& point = points[i];
    const std::uint64_t number = i + 1;
    const std::string& mode = in_.params.frame_mode;
    const bool single_pass = in_.params.hole_pass_mode == "single";
    const bool continues_ring = single_pass && i > 0 && measured_in_one_pass(points[i - 1], point);
    // Uses the same pair test as continues_ring at the next point, so a way out left unwritten
    // here goes with an entry left unwritten there.
    const bool exit_after = !(single_pass && i + 1 < points.size() && measured_in_one_pass(point, points[i + 1]));

    const std::optional<TiltFrame> frame = point_tilt_frame(mode, point, in_.groups);
    const std::optional<TiltFrame> previous = i > 0 ? point_tilt_frame(mode, points[i - 1], in_.groups) : std::nullopt;
    const std::optional<TiltFrame> next =
        i + 1 < points.size() ? point_tilt_frame(mode, points[i + 1], in_.groups) : std::nullopt;

    // Computed before this point's moves are written, since the entry, the touch and the failure
    // exits all draw on it.
    Result<PointPath> path = path_of(point);
    if (!path) return fail(path_refusal_text(number, path.error()));
    if (i > 0) {
        Result<std::vector<Vec3>> transit = branch_transit_points(points[i - 1], point, in_.params.approach, in_.safe_z);
        if (!transit) return fail(path_refusal_text(number, transit.error()));
        for (const Vec3& p : *transit) {
            if (Result<void> ok = rapid(p, false, number); !ok) return ok;
        }
    }

    const Vec3 surface = to_vec3(point.pos);
    if (!frame) {
        if (!continues_ring) {
            if (Result<void> ok = entry_path(*path, false, number); !ok) return ok;
        }
        // The touch is aimed with the same function and the same bent-side test as the simulated
        // path, so that the two agree.
        const TouchPositions touch = aimed_at_face({surface, path->approach, path->retreat}, point, in_.ball_radius,
                                                   is_bent_side_touch(in_.bent_side_touches, point));
        if (Result<void> ok = touch_and_evaluate(i, touch, {}); !ok) return ok;
        return exit_after ? exit_path(*path, false, number) : Result<void>{};
    }

    // TCP and the 3+2 plane move inside the plane; any other mode moves in machine coordinates
    // before entering it and after leaving it.
    const bool rotating = mode == "tcp" || mode == "cycle800";
    // A new frame gets the full entry path even within a ring pass. With rotating modes the plane
    // is entered first and the entry is driven inside it; with the others the entry is driven in
    // unconverted coordinates and the plane is entered afterwards.
    if (!same_owner(frame, previous)) {
        if (!rotating) {
            if (Result<void> ok = entry_path(*path, false, number); !ok) return ok;
        }
        if (Result<void> ok = enter_frame(*frame, number); !ok) return ok;
        if (rotating) {
            if (Result<void> ok = entry_path(*path, true, number); !ok) return ok;
        }
    } else if (!continues_ring) {
        if (Result<void> ok = entry_path(*path, true, number); !ok) return ok;
    }
    // The words are made from this point's own axis, while placed() uses the pivot and angles of
    // the point that opened the plane.
    const Result<RotaryWords> rotary = tcp_rotary_words(&machine_, mode, frame->axis);
    if (!rotary) return fail(point_failure_text(number, rotary.error()));
    // Under tool centre point control the positions stay in work coordinates with the tool along the
    // frame's axis.
    const std::optional<Vec3> tool_axis =
        mode == "tcp" ? std::optional<Vec3>(normalized_or_zero(frame->axis)) : std::nullopt;
    // The face normal stays empty for a tilted touch, so evaluate() judges it against the
    // converted surface position.
    const TouchPositions touch{placed(surface), placed(path->approach), placed(path->retreat), std::nullopt, tool_axis};
    // Remembers where this touch's lines begin, so that the failure exits change jumps in these
    // lines only.
    const std::size_t touch_start = lines_.size();
    if (Result<void> ok = touch_and_evaluate(i, touch, *rotary); !ok) return ok;
    // Must come before the plane is left below, because the exit moves are converted with the
    // plane still open.
    if (Result<void> ok = route_failure_exits(touch_start, *path, number); !ok) return ok;

    // The plane stays open for the next point of the same owner, and the way out is skipped if a
    // ring pass goes on.
    if (same_owner(frame, next)) return exit_after ? exit_path(*path, true, number) : Result<void>{};
    // The last point of the frame leaves it, and always climbs out, whatever the ring pass says.
    if (rotating) {
        if (Result<void> ok = exit_path(*path, true, number); !ok) return ok;
    }
    if (Result<void> ok = leave_tilted_plane(lines_, in_.params, &machine_, in_.safe_z); !ok) {
        return fail(point_failure_text(number, ok.error()));
    }
    // Cleared after the leaving lines have been written, so later positions are no longer
    // converted. The remaining way out of the non-rotating modes follows in unconverted
    // coordinates.
    open_.reset();
    return rotating ? Result<void>{} : exit_path(*path, false, number);
}

// Each step appends to the same list, so the order of the calls is the order of the program. An
// empty plan still gets its header, tool call, safe positions and footer, and is allowed to have
// blank touch and rapid templates.
Result<GeneratedProgram> TemplateProgram::write() {
    const std::size_t n = in_.points.size();
    // Without these templates the program would touch nothing, or run from one touch straight into
    // the next through the part.
    if (n > 0 && is_blank(machine_.touch_block)) {
        return fail("Makinenin dokunma bloğu şablonu (touch_block) boş — ölçüm programı yazılamaz.");
    }
    if (n > 0 && is_blank(machine_.rapid_line)) {
        return fail("Makinenin hızlı hareket şablonu (rapid_line) boş — noktalar arası güvenli geçiş yazılamaz.");
    }

    // All three texts are filled and checked before the first line is appended.
    Result<std::string> header = fill_safe_height(points_filled(machine_.program_header), &machine_, in_.safe_z);
    Result<std::string> tool_call = fill_safe_height(fill_tool_placeholder(machine_.tool_call_line, tool_text_), &machine_, in_.safe_z);
    Result<std::string> footer = fill_safe_height(points_filled(machine_.program_footer), &machine_, in_.safe_z);
    if (!header) return fail(header.error());
    if (!tool_call) return fail(tool_call.error());
    if (!footer) return fail(footer.error());
    append_template(*header);
    lines_.push_back("");
    append_template(*tool_call);
    lines_.push_back("");
    emit_probe_on(lines_, &machine_);
    if (Result<void> ok = safe_position("guvenli baslangic noktasi (makine koordinati)"); !ok) return fail(ok.error());
    if (Result<void> ok = sections_after(std::nullopt); !ok) return fail(ok.error());

    // The flag is remembered because the report is closed and reopened around sections between
    // points, and closed once more after the last point.
    if (report_wanted()) {
        report_frame(machine_.report_header);
        report_open_ = true;
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Index of the point's first line. The range stored below ends one past the last, covers a
        // register selection and the blank separator, and counts lines as they stand before
        // finish_program_lines runs.
        const std::uint64_t first = lines_.size();
        // A work-offset branch measures in the register it writes: selected before its first touch.
        if (const PointGroup* zero_branch = wcs_branch_starting_at(in_.points, in_.groups, i)) {
            if (Result<void> ok = write_wcs_register_selection(lines_, machine_, *zero_branch); !ok) return fail(ok.error());
        }
        if (Result<void> ok = write_point(i); !ok) return fail(ok.error());
        lines_.push_back("");
        point_lines_.push_back({in_.points[i].id, first, lines_.size()});
        // The last point leaves early because its sections are written after the loop, once the
        // report has been closed for good.
        if (i + 1 >= n) break;
        // The first point tells about how many lines each takes: room for all of them at once
        // instead of moving every line written so far each time the list doubles.
        if (i == 0) lines_.reserve(lines_.size() + (lines_.size() - first) * (n - 1) * 5 / 4 + 64);
        // Without a section here the report stays open, so no closing and opening lines are
        // written between the points.
        if (!sections_.contains(i)) continue;
        // A section between points may print through its own report lines: the report file is closed
        // around it and opened again for the following points.
        if (report_open_) report_frame(machine_.report_footer);
        if (Result<void> ok = sections_after(i); !ok) return fail(ok.error());
        if (report_open_) report_frame(machine_.report_header);
    }
    if (report_open_) report_frame(machine_.report_footer);
    // Guards the subtraction: with no points, n - 1 would wrap round to a huge position.
    if (n > 0) {
        if (Result<void> ok = sections_after(n - 1); !ok) return fail(ok.error());
    }
    if (Result<void> ok = safe_position("guvenli bitis noktasi (makine koordinati)"); !ok) return fail(ok.error());
    // The line count before and after shows whether anything was written, so a machine without
    // such lines gets no stray blank line.
    const std::size_t before_probe_off = lines_.size();
    emit_probe_off(lines_, &machine_);
    if (lines_.size() != before_probe_off) lines_.push_back("");
    append_template(*footer);
    // Has to follow the footer, since it looks for the insertion place from the end of the list.
    append_fanuc_exit_blocks();

    GeneratedProgram program;
    program.code = finish_program_lines(lines_, machine_);
    program.point_lines = std::move(point_lines_);
    program.warnings = std::move(state_.warnings);
    program.diameter_nominals = std::move(state_.diameter_nominals);
    return program;
}

} // namespace

Result<GeneratedProgram> write_template_program(const ProgramInputs& inputs) {
    // The constructor dereferences the machine, so the null test has to come before the object is
    // made.
    if (!inputs.machine) return fail("Şablon program yazıcısı bir makine ister.");
    return TemplateProgram(inputs).write();
}
