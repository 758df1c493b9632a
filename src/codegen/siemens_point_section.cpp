/*
 * Writes the Siemens lines of one plan point: a comment header, the transit from the previous
 * point, the way in, the touch, the deviation, report and tolerance lines its branch asks for, and
 * the way out. All positions are computed first in work coordinates, then written as they are or
 * turned into a tilted frame. Neighbouring points with the same frame owner share one opening of
 * that frame, which the writer state carries from point to point. Points therefore have to be
 * written in plan order with the same state, since a later point relies on the frame and the probe
 * position the earlier one left behind.
 */
#include "codegen/siemens_point_section.h"

#include "codegen/block_numbers.h"
#include "codegen/deviation_blocks.h"
#include "codegen/safe_stop.h"
#include "codegen/siemens_snippets.h"
#include "codegen/sim_path.h"
#include "codegen/tilted_plane.h"
#include "codegen/touch_block.h"
#include "nc_lang/nc_number.h"
#include "plan/path_geometry.h"
#include "plan/plan_lookup.h"
#include "plan/tilt_rotation.h"

#include <fmt/format.h>

#include <cstdint>
#include <string_view>

namespace {

// The side the probe comes from and the direction it moves in: a probe moving -X comes from the
// right, as one moving -Z comes from above; -Y comes from the back (+Y is away from the operator).
std::string_view approach_side(std::string_view dir_mode) {
    if (dir_mode == "-Z") return "ustten -Z";
    if (dir_mode == "+Z") return "alttan +Z";
    if (dir_mode == "-Y") return "arkadan -Y";
    if (dir_mode == "+Y") return "onden +Y";
    if (dir_mode == "-X") return "sagdan -X";
    if (dir_mode == "+X") return "soldan +X";
    return "yuzey normali";
}

// Both points need a feature id and an exit axis. Two points without an id do not count as one
// ring, so the probe leaves the hole between them.
bool same_ring(const ProbePoint& p, const ProbePoint& q) {
    return p.hole_ring && q.hole_ring && p.feature_id && q.feature_id && *p.feature_id == *q.feature_id &&
           p.exit_axis && q.exit_axis;
}

// The frame a point is written in. Only the three frame modes make one on the machine; positions
// turned into a frame under any other text would be probed in a frame the machine never entered.
std::optional<TiltFrame> written_frame(std::string_view mode, const ProbePoint& point,
                                       const std::vector<PointGroup>& groups) {
    if (mode != "trans_rot" && mode != "cycle800" && mode != "tcp") return std::nullopt;
    return point_tilt_frame(mode, point, groups);
}

// Two missing frames are not the same owner. A tilted point beside an untilted one, or at either
// end of the plan, thus opens or closes its frame.
bool same_owner(const std::optional<TiltFrame>& a, const std::optional<TiltFrame>& b) {
    return a && b && a->owner_id == b->owner_id && a->owner_kind == b->owner_kind;
}

const PointGroup* measuring_branch_of(const ProbePoint& point, const std::vector<PointGroup>& groups) {
    if (!point.branch_id) return nullptr;
    const PointGroup* branch = first_branch(groups, *point.branch_id);
    return branch && branch->purpose == "measure" ? branch : nullptr;
}

// How the way in and out of a point is written: outside any frame, or inside the open frame with
// the positions turned into it (in TCP mode the program moves in work coordinates: nothing turns).
struct FrameView {
    const Machine* machine = nullptr;
    bool inside = false;
    // Empty outside a frame, and also inside one in TCP mode, so `inside` cannot be derived from
    // it.
    std::optional<OpenFrame> turn;

    [[nodiscard]] Vec3 operator()(Vec3 p) const {
        if (!turn) return p;
        return tilt_transform_for_control(machine, p, turn->pivot, turn->angle_a, turn->angle_b);
    }
    [[nodiscard]] std::string_view safe_point_comment() const {
        return inside ? "guvenli noktaya (cerceve ici)" : "guvenli Z'ye cik";
    }
};

// One point's section being written: its plan, its number and the moves it makes.
class PointSection {
public:
    // Keeps references to the state, the plan and the point, so all of them must outlive the
    // object; `index` must be below the number of points, as it is not checked.
    PointSection(SiemensWriterState& state, const ProgramInputs& plan, std::size_t index)
        : state_(state), plan_(plan), index_(index), point_(plan.points[index]) {}

    Result<void> write();

private:
    [[nodiscard]] std::uint64_t number() const { return index_ + 1; }
    [[nodiscard]] Result<void> located(Result<void> result) const {
        if (result) return result;
        return fail(point_failure_text(number(), result.error()));
    }
    Result<void> move(Vec3 position, std::string_view comment) {
        return located(emit_rapid_move(state_.lines, plan_.machine, plan_.params.rapid_f, position, comment));
    }
    void write_comments();
    Result<void> write_transit();
    Result<void> way_in(const FrameView& view);
    Result<void> way_out(const FrameView& view);
    Result<void> write_untilted();
    Result<void> enter_frame(const TiltFrame& frame);
    Result<void> write_tilted(const TiltFrame& frame, bool entering, bool leaving);
    Result<void> touch(const TouchPositions& touch, const RotaryWords& words);
    Result<void> write_results(Vec3 surface, Vec3 approach, std::optional<Vec3> face_normal = std::nullopt);

    SiemensWriterState& state_;
    const ProgramInputs& plan_;
    std::size_t index_;
    const ProbePoint& point_;
    // Both flags, like the positions below, are set by write() before the first line is appended.
    // They tell whether the neighbouring point lies in the same ring, in which case the probe may
    // stay in the hole between the two touches.
    bool prev_ring_ = false;
    bool next_ring_ = false;
    Vec3 approach_;
    Vec3 retreat_;
    std::vector<Vec3> exit_;  // never empty; the last point is the safe point
};

void PointSection::write_comments() {
    const auto number_text = [](float v) { return describe_number(v); };
    state_.lines.push_back(fmt::format("; ===== NOKTA {}/{} =====", number(), plan_.points.size()));
    state_.lines.push_back(fmt::format("; Hedef: X{} Y{} Z{}", number_text(point_.pos.x), number_text(point_.pos.y),
                                       number_text(point_.pos.z)));
    state_.lines.push_back(fmt::format("; Yaklasim: {}", approach_side(point_.dir_mode)));
}

Result<void> PointSection::write_transit() {
    if (index_ == 0) return {};
    const Result<std::vector<Vec3>> transit =
        branch_transit_points(plan_.points[index_ - 1], point_, plan_.params.approach, plan_.safe_z);
    if (!transit) return fail(path_refusal_text(number(), transit.error()));
    for (Vec3 p : *transit) {
        if (Result<void> ok = move(p, "dallar arasi guvenli gecis"); !ok) return ok;
    }
    return {};
}

Result<void> PointSection::way_in(const FrameView& view) {
    if (Result<void> ok = move(view(exit_.back()), view.safe_point_comment()); !ok) return ok;
    // Runs the exit path backwards. For exit points e0, e1, e2 the way in goes e2, e1, e0 and
    // way_out goes e0, e1, e2; with a single point only the safe point is written. An empty path
    // would make size() - 1 wrap around.
    for (std::size_t k = exit_.size() - 1; k-- > 0;) {
        if (Result<void> ok = move(view(exit_[k]), "delik agzindan gec"); !ok) return ok;
    }
    return {};
}

Result<void> PointSection::way_out(const FrameView& view) {
    for (std::size_t k = 0; k + 1 < exit_.size(); ++k) {
        if (Result<void> ok = move(view(exit_[k]), "delik agzindan gec"); !ok) return ok;
    }
    return move(view(exit_.back()), view.safe_point_comment());
}

Result<void> PointSection::touch(const TouchPositions& positions, const RotaryWords& words) {
    return expand_touch_block(state_.lines, plan_.params, plan_.machine, positions, number(), index_, words.ra,
                              words.rb);
}

Result<void> PointSection::write_results(Vec3 surface, Vec3 approach, std::optional<Vec3> face_normal) {
    const PointGroup* branch = measuring_branch_of(point_, plan_.groups);
    const bool report = point_wants_report_line(point_, plan_.groups, plan_.machine);
    const bool alarm = branch && branch->tol_alarm;
    // A tolerance alarm needs the deviation even when no report is wanted, so the calculation is
    // skipped only when neither asks for it.
    if (!report && !alarm) return {};
    const Result<AxisDeviation> deviation =
        write_axis_deviation(state_.lines, plan_.machine, surface, approach, state_.measured, face_normal);
    if (!deviation) return fail(point_failure_text(number(), deviation.error()));
    // The report precedes the tolerance check, so that a point out of tolerance is still reported
    // before the check stops the program.
    if (report) {
        append_lines(state_.lines,
                     fill_report_template(state_.report_line, state_.report_file, number(), state_.measured,
                                          {deviation->axis, deviation->nominal, deviation->nominal_var,
                                           deviation->deviation_var}));
    }
    if (!alarm) return {};
    // The bounds may be stored either way round; a bound that is not a number gives way to the other.
    const float lower = min_keep_number(branch->tol_lower, branch->tol_upper);
    const float upper = max_keep_number(branch->tol_lower, branch->tol_upper);
    // Stored bounds of 0.05 and -0.02 arrive here as lower -0.02 and upper 0.05.
    return write_tolerance_check(state_.lines, plan_.machine, deviation->deviation_var, lower, upper, number());
}

Result<void> PointSection::write_untilted() {
    const FrameView outside{plan_.machine, false, std::nullopt};
    // After a ring neighbour the probe is still in the hole, because that point returned at the
    // next_ring_ test below without writing its way out.
    if (!prev_ring_) {
        if (Result<void> ok = way_in(outside); !ok) return ok;
    }
    const Vec3 surface = to_vec3(point_.pos);
    // Only the touch uses the aimed positions. The results keep the point's own surface and
    // approach and learn of the aiming through face_normal.
    const TouchPositions aimed = aimed_at_face({surface, approach_, retreat_}, point_, plan_.ball_radius,
                                                is_bent_side_touch(plan_.bent_side_touches, point_));
    const std::size_t touch_start = state_.lines.size();
    if (Result<void> ok = touch(aimed, {}); !ok) return ok;
    if (Result<void> ok = write_results(surface, approach_, aimed.face_normal); !ok) return ok;
    // Runs after write_results so that a stop written by the tolerance check is completed as well,
    // and before way_out so that the normal moves lie outside the scanned range. With no exit
    // moves the stop goes straight to its retract.
    complete_siemens_failure_stops(state_.lines, touch_start, plan_.machine, {});
    if (next_ring_) return {};
    return way_out(outside);
}

Result<void> PointSection::enter_frame(const TiltFrame& frame) {
    const TiltAngles angles = axis_tilt_angles(frame.axis);
    BlockNumbers numbers(plan_.machine);
    const std::string line = fmt::format(
        "; Delik ekseni: X{} Y{} Z{}  ->  A={} B={}", numbers.value(frame.axis.x, "takım ekseni X"),
        numbers.value(frame.axis.y, "takım ekseni Y"), numbers.value(frame.axis.z, "takım ekseni Z"),
        numbers.value(angles.angle_a, "A açısı"), numbers.value(angles.angle_b, "B açısı"));
    // Checked before the comment line is appended, so a value that cannot be written fails the
    // point instead of reaching the program.
    if (Result<void> ok = numbers.outcome(number()); !ok) return ok;
    state_.lines.push_back(line);
    if (Result<void> ok = located(enter_tilted_plane(state_.lines, plan_.params, plan_.machine, frame.pivot,
                                                     angles.angle_a, angles.angle_b));
        !ok) {
        return ok;
    }
    // Recorded only once the plane has been entered. The following points of the same owner take
    // pivot and angles from here, so their positions are turned exactly as the opened frame was.
    state_.open_frame = OpenFrame{frame.pivot, frame.axis, angles.angle_a, angles.angle_b};
    return {};
}

// Of three successive points with one owner, the first is entering, the second neither and the
// third leaving; a lone point is both. The ring flags only matter between points that share the
// open frame: entering always writes a way in and leaving always writes a way out.
Result<void> PointSection::write_tilted(const TiltFrame& frame, bool entering, bool leaving) {
    const std::string& mode = plan_.params.frame_mode;
    // TCP and the 3+2 plane move to and from the point inside the frame; a shifted and rotated
    // programming frame is entered from outside and left before the climb out.
    const bool moves_in_frame = mode == "tcp" || mode == "cycle800";
    const FrameView outside{plan_.machine, false, std::nullopt};
    if (entering) {
        if (!moves_in_frame) {
            if (Result<void> ok = way_in(outside); !ok) return ok;
        }
        if (Result<void> ok = enter_frame(frame); !ok) return ok;
    }
    // Needs an open frame: either enter_frame has just set it, or the previous point of the same
    // owner left it open. It is a copy because the state's frame is reset below while positions
    // are still to be turned.
    const OpenFrame open = *state_.open_frame;
    const FrameView inside{plan_.machine, true, mode == "tcp" ? std::nullopt : std::optional<OpenFrame>(open)};
    if (entering && moves_in_frame) {
        if (Result<void> ok = way_in(inside); !ok) return ok;
    }
    // Touch and results use the same turned positions, so the deviation is calculated in the
    // coordinates in which the control probes.
    const Vec3 surface = inside(to_vec3(point_.pos));
    const Vec3 approach = inside(approach_);
    const Vec3 retreat = inside(retreat_);
    const Result<RotaryWords> words = tcp_rotary_words(plan_.machine, mode, open.tool_axis);
    if (!words) return fail(point_failure_text(number(), words.error()));
    // A further point in an open frame comes in with turned positions in every mode, including the
    // shifted and rotated one, whose first way in was written outside.
    if (!entering && !prev_ring_) {
        if (Result<void> ok = way_in(inside); !ok) return ok;
    }
    const std::size_t touch_start = state_.lines.size();
    // Under tool centre point control the positions stay in work coordinates with the tool along the
    // frame's axis.
    const std::optional<Vec3> tool_axis =
        mode == "tcp" ? std::optional<Vec3>(normalized_or_zero(open.tool_axis)) : std::nullopt;
    if (Result<void> ok = touch({surface, approach, retreat, std::nullopt, tool_axis}, *words); !ok) return ok;
    if (Result<void> ok = write_results(surface, approach); !ok) return ok;
    // A failure inside the frame leaves the way the normal flow does, along the point's own way
    // out, before the retract in machine coordinates.
    const std::size_t way_out_start = state_.lines.size();
    if (Result<void> ok = way_out(inside); !ok) return ok;
    const ProgramLines exit_moves(state_.lines.begin() + static_cast<std::ptrdiff_t>(way_out_start), state_.lines.end());
    // way_out can only append to the program, so its moves are written at the end, copied and cut
    // off again. The completion then inserts the copy into the failure stops, and the normal way
    // out is written separately below.
    state_.lines.resize(way_out_start);
    complete_siemens_failure_stops(state_.lines, touch_start, plan_.machine, exit_moves);
    // While the frame stays open, a ring neighbour keeps the probe in the hole; any other next
    // point starts from this point's safe point.
    if (!leaving) return next_ring_ ? Result<void>{} : way_out(inside);
    state_.open_frame.reset();
    if (moves_in_frame) {
        if (Result<void> ok = way_out(inside); !ok) return ok;
        return located(leave_tilted_plane(state_.lines, plan_.params, plan_.machine, plan_.safe_z));
    }
    // Here the frame is cancelled first, so the climb has to use unturned work coordinates.
    // Swapping the two steps without swapping the view would send the probe to wrong positions.
    if (Result<void> ok = located(leave_tilted_plane(state_.lines, plan_.params, plan_.machine, plan_.safe_z)); !ok) return ok;
    return way_out(outside);
}

Result<void> PointSection::write() {
    const std::vector<ProbePoint>& points = plan_.points;
    const std::string& mode = plan_.params.frame_mode;
    const std::optional<TiltFrame> frame = written_frame(mode, point_, plan_.groups);
    const std::optional<TiltFrame> previous_frame =
        index_ > 0 ? written_frame(mode, points[index_ - 1], plan_.groups) : std::nullopt;
    const std::optional<TiltFrame> next_frame =
        index_ + 1 < points.size() ? written_frame(mode, points[index_ + 1], plan_.groups) : std::nullopt;

    const float distance = plan_.params.approach;
    // Approach, retreat and exit path are all settled before write_comments, so a refused path
    // returns without having appended a line for this point.
    const Result<Vec3> approach = approach_position(point_, distance);
    if (!approach) return fail(path_refusal_text(number(), approach.error()));
    const Result<Vec3> retreat = retreat_position(point_, distance);
    if (!retreat) return fail(path_refusal_text(number(), retreat.error()));
    Result<std::vector<Vec3>> exit = exit_path_points(point_, distance, plan_.safe_z);
    if (!exit) return fail(path_refusal_text(number(), exit.error()));
    approach_ = *approach;
    retreat_ = *retreat;
    exit_ = std::move(*exit);
    // With ring_passes off both flags stay false, and each point goes in and out through its own
    // safe point.
    prev_ring_ = state_.ring_passes && index_ > 0 && same_ring(points[index_ - 1], point_);
    next_ring_ = state_.ring_passes && index_ + 1 < points.size() && same_ring(point_, points[index_ + 1]);

    write_comments();
    if (Result<void> ok = write_transit(); !ok) return ok;
    if (!frame) return write_untilted();
    // Entering and leaving follow from the neighbours' owners alone: for owners 7, 7, 9 of one
    // kind, the second point leaves its frame and the third enters a new one.
    return write_tilted(*frame, !same_owner(frame, previous_frame), !same_owner(frame, next_frame));
}

} // namespace

// Without a machine, reports count as enabled.
bool reports_allowed(const Machine* machine) { return !machine || machine->reports_enabled; }

bool point_wants_report_line(const ProbePoint& point, const std::vector<PointGroup>& groups, const Machine* machine) {
    const PointGroup* branch = measuring_branch_of(point, groups);
    return branch && branch->report_enabled && reports_allowed(machine);
}

Result<void> write_point_section(SiemensWriterState& state, const ProgramInputs& plan, std::size_t index) {
    return PointSection(state, plan, index).write();
}
