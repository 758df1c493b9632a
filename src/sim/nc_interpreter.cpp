#include "sim/nc_interpreter.h"

#include "basics/number_text.h"
#include "machine/nc_text.h"
#include "nc_lang/nc_template.h"
#include "sim/nc_control_lines.h"
#include "sim/nc_line_code.h"
#include "sim/nc_program_shape.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

using namespace nc_lines;

namespace {

using Dialect = NcDialect;

// Words that take axis addresses as data, not as a target: dwell, offset writing, macro calls.
bool takes_axis_words_as_data(const std::vector<std::string>& tokens) {
    return has_token(tokens, {"G4", "G04", "G10", "G65", "G66"});
}

std::string move_label(std::string_view word, Vec3 p) {
    return fmt::format("{} X{} Y{} Z{}", word, two_decimals_text(p.x), two_decimals_text(p.y), two_decimals_text(p.z));
}

Failure number_too_large(std::uint64_t line) {
    return fail(fmt::format("✗ Düzenlenen kod, satır {}: sayı çok büyük — simülasyon hazırlanmadı.", line + 1));
}


// The modal motion of Fanuc and Siemens: what a line with coordinates but no motion word does.
enum class Motion : std::uint8_t { Unknown, Rapid, Feed, Other };

class Interpreter {
public:
    Interpreter(Dialect dialect, const std::optional<NcStart>& start, const NcProgramShape* shape)
        : dialect_(dialect), shape_(shape) {
        if (start) {
            position_ = start->position;
            seen_ = {true, true, true};
            retract_z_ = start->retract_z;
            touch_end_ = start->touch_end;
        }
    }

    Result<void> read_line(std::string_view raw, std::uint64_t line_number);
    NcPath take() { return std::move(path_); }

    // A copy that plays the exit from where this reading stands now: its steps carry the exit's
    // flow, the first of them a jump to the position here.
    [[nodiscard]] Interpreter exit_from_here(const NcExit& exit, std::string label) {
        NcPath normal = std::move(path_);  // not copied into the fork
        path_ = {};
        Interpreter fork = *this;
        path_ = std::move(normal);
        fork.flow_ = exit.flow;
        fork.in_exit_ = true;
        fork.ended_ = false;
        if (position_known()) {
            fork.line_ = exit.jump_line;
            fork.path_.steps.push_back({std::nullopt, exit.jump_line, std::move(label), model(position_), SimStepKind::Position,
                                        exit.flow, true});
        }
        return fork;
    }
    // Where the exit of the plan's touch starts: at the contact, in the given plane, just after the touch.
    void start_exit_at(const NcExitStart& start, SimFlow flow) {
        frame_ = start.frame;
        tcp_axis_ = start.tool_axis;
        machine_z_ = normalized_or_zero(start.machine_z);
        retract_z_ = start.retract_z;
        position_ = local(start.contact);
        seen_ = {true, true, true};
        last_was_probe_ = true;
        flow_ = flow;
        in_exit_ = true;
    }
    // Reads only the plain parameter assignments of a line (the values an exit's moves may name).
    void read_assignment(std::string_view raw) {
        const std::optional<NcLineCode> line = nc_line_code(raw, dialect_);
        if (!line) return;
        if (std::optional<std::pair<std::string, float>> q = plain_parameter_assignment(line->tokens)) {
            parameters_[q->first] = q->second;
        }
    }
    void add_unread(std::uint64_t line) { path_.unread_lines.push_back(line); }

private:
    Result<void> read_code(const NcLineCode& line);
    Result<void> read_probing_cycle(std::string_view upper, const std::vector<std::string>& tokens);
    Result<void> read_move(std::string_view code, std::string_view upper, const std::vector<std::string>& tokens);
    Result<void> read_machine_move(std::string_view code, Vec3 direction);
    Result<void> read_intermediate_point(std::string_view code);
    [[nodiscard]] bool frame_unknown() const { return in_frame_ || other_offset_; }
    void update_motion(const std::vector<std::string>& tokens);
    void append_step(std::string label, SimStepKind kind) {
        path_.steps.push_back({std::nullopt, line_, std::move(label), model(position_), kind, flow_, false});
    }
    void unread() { path_.unread_lines.push_back(line_); }
    [[nodiscard]] bool position_known() const { return seen_[0] && seen_[1] && seen_[2]; }
    // Positions of the known tilted plane (the program's coordinates) and of the model.
    [[nodiscard]] Vec3 model(Vec3 p) const {
        if (!frame_) return p;
        return frame_->origin + frame_->x_axis * p.x + frame_->y_axis * p.y + frame_->z_axis * p.z;
    }
    [[nodiscard]] Vec3 local(Vec3 p) const {
        if (!frame_) return p;
        const Vec3 d = p - frame_->origin;
        return {dot(d, frame_->x_axis), dot(d, frame_->y_axis), dot(d, frame_->z_axis)};
    }
    // The end of a probing move from the current position to `target` (program coordinates).
    [[nodiscard]] Vec3 touch_end(Vec3 target) const {
        if (!touch_end_) return target;
        return local(touch_end_(model(position_), model(target)));
    }
    void leave_known_frame() {
        position_ = model(position_);
        frame_.reset();
    }

    Dialect dialect_;
    const NcProgramShape* shape_ = nullptr;  // none while an exit plays: its lines are read as they come
    NcPath path_;
    std::uint64_t line_ = 0;
    Vec3 position_;  // in the program's coordinates: those of the known plane while it is in force
    std::array<bool, 3> seen_{};
    bool last_was_probe_ = false;
    bool incremental_ = false;  // G91 in force (Fanuc, Siemens)
    float unit_mm_ = 1.0f;      // 25.4 while inch coordinates are in force (G20, G70, G700, Heidenhain INCH)
    Vec3 probe_direction_;
    bool direction_known_ = false;
    std::optional<float> retract_z_;  // set when the whole program is played from a start position
    NcTouchEnd touch_end_;
    std::optional<NcFrame> frame_;    // the tilted plane of an exit, known from the plan
    Vec3 machine_z_{0.0f, 0.0f, 1.0f};
    std::optional<Vec3> tcp_axis_;  // the tool's axis of an exit under tool centre point control
    std::map<std::string, float, std::less<>> parameters_;  // Heidenhain Q parameters with plain values
    SimFlow flow_ = SimFlow::Normal;
    bool in_exit_ = false;            // an exit plays: the program's shape does not apply
    bool in_frame_ = false;           // a shift or tilted plane is in force: moves are not followed
    bool other_offset_ = false;       // a work offset other than the plan's is in force: likewise
    bool ended_ = false;              // the main program has ended
    Motion motion_ = Motion::Unknown;
};

Result<void> Interpreter::read_line(std::string_view raw, std::uint64_t line_number) {
    line_ = line_number;
    if (ended_) return {};
    const std::optional<NcLineCode> line = nc_line_code(raw, dialect_);
    if (!line || line->code.front() == '#') return {};
    if (!in_exit_ && shape_ && line_number < shape_->roles.size()) {
        switch (shape_->roles[line_number]) {
        case NcLineRole::Normal: break;
        case NcLineRole::ExitBranch: return {};  // played as its exit
        case NcLineRole::Conditional:
            if (nc_may_move(dialect_, line->code, line->upper, line->tokens)) unread();
            return {};
        case NcLineRole::Unfollowed: unread(); return {};
        }
    }
    return read_code(*line);
}

Result<void> Interpreter::read_code(const NcLineCode& line) {
    const std::string substituted =
        dialect_ == Dialect::Heidenhain && !parameters_.empty() ? heidenhain_with_parameter_values(line.code, parameters_) : line.code;
    const std::string_view code = substituted;
    const std::string_view upper = line.upper;
    const std::vector<std::string>& tokens = line.tokens;
    ended_ = nc_ends_program(dialect_, line);
    if (std::optional<std::pair<std::string, float>> q = plain_parameter_assignment(tokens)) {
        if (dialect_ == Dialect::Heidenhain) parameters_[q->first] = q->second;
        return {};
    }

    // The distance mode and the unit change even on a line that is skipped ("G91 G28 Z0." then "G90").
    if (dialect_ != Dialect::Heidenhain) {
        if (has_token(tokens, {"G91"})) incremental_ = true;
        if (has_token(tokens, {"G90"})) incremental_ = false;
        if (has_token(tokens, dialect_ == Dialect::Fanuc ? std::initializer_list<std::string_view>{"G20"}
                                                         : std::initializer_list<std::string_view>{"G70", "G700"})) {
            unit_mm_ = 25.4f;
        }
        if (has_token(tokens, dialect_ == Dialect::Fanuc ? std::initializer_list<std::string_view>{"G21"}
                                                         : std::initializer_list<std::string_view>{"G71", "G710"})) {
            unit_mm_ = 1.0f;
        }
    } else if (starts_with(upper, "BEGIN PGM")) {
        unit_mm_ = has_token(tokens, {"INCH"}) ? 25.4f : 1.0f;
    }
    if (nc_is_output_line(upper)) return {};
    if (nc_calls_elsewhere(dialect_, upper, tokens)) {
        unread();
        return {};
    }
    switch (nc_work_offset_of(dialect_, upper, tokens)) {
    case NcWorkOffset::Unchanged: break;
    case NcWorkOffset::Plan: other_offset_ = false; break;
    case NcWorkOffset::Other: other_offset_ = true; break;  // the moves made in it are listed
    }
    // M140 MB MAX retracts along the tool axis: that of the known plane while it is in force.
    const bool tool_axis_retract = dialect_ == Dialect::Heidenhain && has_token(tokens, {"M140"}) &&
                                   contains(upper, "MB MAX");
    if (nc_is_machine_coordinate_line(upper, tokens) || tool_axis_retract) {
        update_motion(tokens);
        if (!retract_z_) return {};
        if (in_frame_) {
            unread();
            return {};
        }
        if (dialect_ != Dialect::Heidenhain && has_token(tokens, {"G28", "G30"})) {
            if (Result<void> ok = read_intermediate_point(code); !ok) return ok;
        }
        const Vec3 up{0.0f, 0.0f, 1.0f};
        if (tool_axis_retract) return read_machine_move("Z0", frame_ ? frame_->z_axis : tcp_axis_.value_or(up));
        return read_machine_move(code, frame_ || tcp_axis_ ? machine_z_ : up);
    }
    if (nc_resets_frame(dialect_, upper, tokens)) {
        in_frame_ = false;
        tcp_axis_.reset();
        if (frame_) leave_known_frame();
        return {};
    }
    if (nc_sets_frame(dialect_, code, upper, tokens)) {
        unread();
        in_frame_ = true;
        return {};
    }
    if (dialect_ == Dialect::Heidenhain && starts_with(upper, "TCH PROBE 4.")) return read_probing_cycle(upper, tokens);
    return read_move(code, upper, tokens);
}

void Interpreter::update_motion(const std::vector<std::string>& tokens) {
    if (dialect_ == Dialect::Heidenhain) return;
    for (const std::string& t : tokens) {
        if (t == "G0" || t == "G00") motion_ = Motion::Rapid;
        else if (t == "G1" || t == "G01") motion_ = Motion::Feed;
        else if (t == "G2" || t == "G02" || t == "G3" || t == "G03" || t == "CIP" || t == "CT") motion_ = Motion::Other;
    }
}

// A retract in machine coordinates along Z climbs along `direction` (model coordinates) until the
// retract height measured along it; a machine-coordinate X or Y goes where the plan's coordinates
// cannot follow.
Result<void> Interpreter::read_machine_move(std::string_view code, Vec3 direction) {
    const NcWord x = nc_axis_word(code, 'X'), y = nc_axis_word(code, 'Y'), z = nc_axis_word(code, 'Z');
    if (x.status != NcWordStatus::Absent || y.status != NcWordStatus::Absent) {
        unread();
        return {};
    }
    if (z.status == NcWordStatus::Absent) return {};
    const Vec3 here = model(position_);
    const Vec3 up = length(direction) > 0.5f ? direction : Vec3{0.0f, 0.0f, 1.0f};
    position_ = local(here + up * (*retract_z_ - dot(here, up)));
    append_step(move_label("PARK", model(position_)), last_was_probe_ ? SimStepKind::Retract : SimStepKind::Position);
    last_was_probe_ = false;
    return {};
}

// G28 and G30 first rapid to their intermediate point, given by the axis words in the program's
// coordinates (absolute under G90, from the current position under G91), and only then return to
// the reference position: "G28 Z0." under G90 goes down to Z0 of the part first.
Result<void> Interpreter::read_intermediate_point(std::string_view code) {
    const std::array<NcWord, 3> words{nc_axis_word(code, 'X'), nc_axis_word(code, 'Y'), nc_axis_word(code, 'Z')};
    Vec3 target = position_;
    float* axes[] = {&target.x, &target.y, &target.z};
    bool any = false;
    for (std::size_t k = 0; k < 3; ++k) {
        if (words[k].status == NcWordStatus::TooLarge) return number_too_large(line_);
        if (words[k].status == NcWordStatus::Unreadable) {
            unread();
            return {};
        }
        if (words[k].status != NcWordStatus::Read) continue;
        const float value = words[k].value * unit_mm_;
        *axes[k] = incremental_ ? *axes[k] + value : value;
        any = true;
    }
    if (!any || target == position_) return {};
    if (other_offset_) {
        unread();
        return {};
    }
    if (!is_finite(target)) return number_too_large(line_);
    position_ = target;
    append_step(move_label("RAPID", model(position_)), last_was_probe_ ? SimStepKind::Retract : SimStepKind::Transit);
    last_was_probe_ = false;
    return {};
}

Result<void> Interpreter::read_probing_cycle(std::string_view upper, const std::vector<std::string>& tokens) {
    if (starts_with(upper, "TCH PROBE 4.2")) {
        Vec3 v;
        float* parts[] = {&v.x, &v.y, &v.z};
        const std::string_view prefixes[] = {"IX", "IY", "IZ"};
        for (std::size_t k = 0; k < 3; ++k) {
            const NcWord w = nc_prefixed_number(tokens, prefixes[k]);
            if (w.status == NcWordStatus::TooLarge) return number_too_large(line_);
            *parts[k] = w.status == NcWordStatus::Read ? w.value : 0.0f;
        }
        probe_direction_ = normalized_or_zero(v);
        direction_known_ = true;
        return {};
    }
    if (!starts_with(upper, "TCH PROBE 4.3")) return {};
    if (frame_unknown()) {
        unread();
        return {};
    }
    const NcWord distance = nc_probe_distance(tokens);
    if (distance.status == NcWordStatus::TooLarge) return number_too_large(line_);
    if (distance.status != NcWordStatus::Read || !direction_known_ || !position_known()) {
        unread();  // a probing move the path leaves out
        return {};
    }
    const Vec3 target = position_ + probe_direction_ * (distance.value * unit_mm_);
    if (!is_finite(target)) return number_too_large(line_);
    position_ = touch_end(target);
    append_step(move_label("DOKUN", model(target)), SimStepKind::Measure);
    last_was_probe_ = true;
    return {};
}

Result<void> Interpreter::read_move(std::string_view code, std::string_view upper, const std::vector<std::string>& tokens) {
    bool probing = false;
    bool move = false;
    bool modal = false;  // coordinates under the modal G0/G1, without a motion word of their own
    const bool has_axis = nc_axis_word(code, 'X').status != NcWordStatus::Absent ||
                          nc_axis_word(code, 'Y').status != NcWordStatus::Absent ||
                          nc_axis_word(code, 'Z').status != NcWordStatus::Absent;
    switch (dialect_) {
    case Dialect::Fanuc:
        probing = has_token(tokens, {"G31"});
        move = probing || has_token(tokens, {"G0", "G00", "G1", "G01"});
        break;
    case Dialect::Heidenhain:
        probing = starts_with(upper, "TCH PROBE");
        move = probing || (upper.size() > 1 && upper[0] == 'L' && is_space_or_tab(upper[1]));
        break;
    case Dialect::Siemens:
        probing = contains(upper, "MEAS") || contains(upper, "MEAW");
        move = probing || has_token(tokens, {"G0", "G00", "G1", "G01"});
        break;
    }
    if (dialect_ != Dialect::Heidenhain) {
        if (takes_axis_words_as_data(tokens)) {
            if (has_axis && has_token(tokens, {"G65", "G66"})) unread();  // a macro call may move anywhere
            return {};
        }
        update_motion(tokens);
        if (!move && has_axis && !nc_is_unfollowed_motion(dialect_, upper, tokens)) {
            if (motion_ != Motion::Rapid && motion_ != Motion::Feed) {
                unread();  // coordinates whose motion is not known
                return {};
            }
            move = true;
            modal = true;
        }
    }
    if (nc_is_unfollowed_motion(dialect_, upper, tokens)) {
        unread();
        return {};
    }
    if (!move) return {};
    if (frame_unknown()) {
        if (has_axis || probing) unread();
        return {};
    }
    const bool incremental_words = dialect_ == Dialect::Heidenhain &&
                                   std::any_of(tokens.begin(), tokens.end(), [](const std::string& t) {
                                       return t.size() > 2 && t[0] == 'I' && (t[1] == 'X' || t[1] == 'Y' || t[1] == 'Z');
                                   });
    if (incremental_ || incremental_words) {
        unread();
        return {};
    }

    std::array<NcWord, 3> words{nc_axis_word(code, 'X'), nc_axis_word(code, 'Y'), nc_axis_word(code, 'Z')};
    bool any = false;
    for (const NcWord& w : words) {
        if (w.status == NcWordStatus::TooLarge) return number_too_large(line_);
        if (w.status == NcWordStatus::Unreadable) {
            unread();
            return {};
        }
        any = any || w.status == NcWordStatus::Read;
    }
    for (char lower : {'x', 'y', 'z'}) {
        if (nc_axis_word(code, lower).status != NcWordStatus::Absent) {
            unread();  // the controls take upper-case addresses only
            return {};
        }
    }
    if (!any) return {};

    Vec3 target = position_;
    float* axes[] = {&target.x, &target.y, &target.z};
    for (std::size_t k = 0; k < 3; ++k) {
        if (words[k].status != NcWordStatus::Read) continue;
        *axes[k] = words[k].value * unit_mm_;
        seen_[k] = true;
    }
    if (!is_finite(target)) return number_too_large(line_);
    if (!position_known()) {
        position_ = target;
        return {};
    }
    const Vec3 labelled = target;
    position_ = probing ? touch_end(target) : target;

    const bool rapid =
        has_token(tokens, {"G0", "G00"}) || contains(upper, "FMAX") || (modal && motion_ == Motion::Rapid);
    const std::string_view word = probing ? "DOKUN" : rapid ? "RAPID" : "ILERLE";
    const SimStepKind kind = probing          ? SimStepKind::Measure
                             : last_was_probe_ ? SimStepKind::Retract
                             : rapid           ? SimStepKind::Transit
                                               : SimStepKind::Approach;
    // A touch is labelled with its programmed end, the step stands where the probe stops.
    append_step(move_label(word, model(probing ? labelled : position_)), kind);
    last_was_probe_ = probing;
    return {};
}

} // namespace

std::string exit_jump_label(SimFlow flow) {
    switch (flow) {
    case SimFlow::Normal: break;
    case SimFlow::NoTriggerExit: return "ÇIKIŞ: temas yok";
    case SimFlow::ToleranceExit: return "ÇIKIŞ: tolerans dışı";
    }
    return "ÇIKIŞ";
}

std::vector<NcExit> nc_failure_exits(std::string_view text, std::string_view control_key) {
    return nc_program_shape(split_nc_lines(text), nc_dialect_of(control_key)).exits;
}

Result<NcPath> steps_from_nc_text(std::string_view text, std::string_view control_key,
                                  const std::optional<NcStart>& start) {
    const Dialect dialect = nc_dialect_of(control_key);
    const std::vector<std::string> lines = split_nc_lines(text);
    const NcProgramShape shape = nc_program_shape(lines, dialect);
    Interpreter interpreter(dialect, start, &shape);
    // Each exit plays from where the program stands when it jumps.
    std::vector<Interpreter> exits;
    std::vector<const NcExit*> played;
    std::size_t next_exit = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        while (next_exit < shape.exits.size() && shape.exits[next_exit].jump_line == i) {
            const NcExit& exit = shape.exits[next_exit++];
            exits.push_back(interpreter.exit_from_here(exit, exit_jump_label(exit.flow)));
            played.push_back(&exit);
        }
        Result<void> read = interpreter.read_line(lines[i], i);
        if (!read) return fail(read.error());
    }
    NcPath path = interpreter.take();
    for (std::size_t k = 0; k < exits.size(); ++k) {
        for (std::uint64_t line : played[k]->branch) {
            Result<void> read = exits[k].read_line(lines[line], line);
            if (!read) return fail(read.error());
        }
        NcPath exit_path = exits[k].take();
        if (exit_path.steps.empty() || !exit_path.steps.front().jump) {
            // The program's position at the jump is not known: the branch's moves are not followed.
            for (std::uint64_t line : played[k]->branch) {
                const std::optional<NcLineCode> code = nc_line_code(lines[line], dialect);
                if (code && nc_may_move(dialect, code->code, code->upper, code->tokens)) path.unread_lines.push_back(line);
            }
            continue;
        }
        path.steps.insert(path.steps.end(), exit_path.steps.begin(), exit_path.steps.end());
        path.unread_lines.insert(path.unread_lines.end(), exit_path.unread_lines.begin(), exit_path.unread_lines.end());
    }
    std::sort(path.unread_lines.begin(), path.unread_lines.end());
    path.unread_lines.erase(std::unique(path.unread_lines.begin(), path.unread_lines.end()), path.unread_lines.end());
    return path;
}

Result<NcPath> steps_of_nc_exit(const std::vector<std::string>& lines, std::string_view control_key, const NcExit& exit,
                                const NcExitStart& start) {
    const Dialect dialect = nc_dialect_of(control_key);
    Interpreter interpreter(dialect, NcStart{start.contact, start.retract_z, {}}, nullptr);
    const std::uint64_t touch = exit.touch_line.value_or(exit.jump_line);
    for (std::uint64_t i = start.first_line; i < touch && i < lines.size(); ++i) interpreter.read_assignment(lines[i]);
    interpreter.start_exit_at(start, exit.flow);
    NcPath path;
    path.steps.push_back({std::nullopt, touch, exit_jump_label(exit.flow), start.contact, SimStepKind::Position, exit.flow, true});
    std::vector<std::uint64_t> run = exit.after_touch;
    run.insert(run.end(), exit.branch.begin(), exit.branch.end());
    for (std::uint64_t line : run) {
        if (line >= lines.size()) continue;
        Result<void> read = interpreter.read_line(lines[line], line);
        if (!read) return fail(read.error());
    }
    NcPath played = interpreter.take();
    path.steps.insert(path.steps.end(), played.steps.begin(), played.steps.end());
    path.unread_lines = std::move(played.unread_lines);
    return path;
}
