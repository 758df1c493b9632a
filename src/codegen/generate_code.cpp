/*
 * Runs one generation from the current state: it refreshes derived data, validates the inputs,
 * writes and translates the program, replays its path through the collision test and stores the
 * result with its messages. A refusal at any stage leaves the stored program as it was and puts a
 * blocking entry in the message list. Colliding moves of the program's own header, footer or links
 * stop the run until they are accepted, while collisions at measuring points only produce
 * warnings. PathCheck carries the findings from the replay to the text builders. The order in
 * generate_code matters, since later steps read what earlier ones put into the state.
 */
#include "codegen/generate_code.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "codegen/comment_translation.h"
#include "codegen/generation_checks.h"
#include "codegen/generation_preconditions.h"
#include "codegen/plan_digest.h"
#include "codegen/program_file_type.h"
#include "codegen/program_path.h"
#include "codegen/program_writer.h"
#include "codegen/sim_path.h"
#include "collision/state_collision.h"
#include "loader/load_model.h"
#include "plan/derived_data.h"
#include "plan/operation_sync.h"
#include "plan/plan_lookup.h"
#include "plan/plan_order.h"
#include "plan/point_numbers.h"
#include "plan/wcs_branch_rules.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One colliding move of the path check.
struct PathCollision {
    SimStep step;
    // Position in the step list, at least 1 because the check begins with the second step.
    // Messages show it plus one, so index 4 is reported as step 5.
    std::size_t index = 0;
    ProbeCollision collision;
};

// Read `ran` first: `complete` stays true for a check that never ran. When the budget cuts the
// check short, the collisions found until then are kept.
struct PathCheck {
    bool ran = false;
    bool complete = true;
    std::string not_run_reason;  // why it did not run
    std::vector<PathCollision> collisions;
    std::vector<std::uint64_t> unread_lines;  // program lines outside the point blocks not followed
};

// A model that lacks faces of its file heads every list: the collision check cannot see them.
void add_model_warnings(const AppStateRes& s, std::vector<PreGenerationMessage>& messages) {
    if (s.mesh && s.mesh->missing_faces) {
        messages.push_back({MessageSeverity::Warning, missing_faces_warning(*s.mesh->missing_faces)});
    }
}

// Replaces the message list and opens it, but leaves the stored code, program and digest alone, so
// an earlier result survives a failed attempt.
void refuse(AppStateRes& s, const std::string& text) {
    log_message(s, text, LogLevel::Error);
    s.generation_messages = {{MessageSeverity::Blocking, text}};
    add_model_warnings(s, s.generation_messages);
    s.show_generation_messages = true;
}

// Reads the state without changing it. The same plan points go to the writer and to
// bent_side_touches, so both refer to one list.
Result<GeneratedProgram> write_plan(const AppStateRes& s) {
    const MeasuringPlan plan = build_plan_points(s);
    return write_program({.points = plan.points, .branch_entries = plan.branches, .params = s.params,
                          .safe_z = plan_safe_height(s), .groups = s.groups, .machine = s.active_machine_record(),
                          .ball_radius = effective_ball_radius(s),
                          .bent_side_touches = bent_side_touches(s, plan.points)});
}

std::uint64_t elapsed_ms(Clock::time_point start, Clock::time_point now) {
    // The caller can supply the clock. If it runs backwards, the negative difference would become
    // a huge number once cast to unsigned.
    if (now < start) return 0;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count());
}

// The whole program's path (the header's and footer's moves, the plan's measuring path) replayed
// through the collision test, move after move, until the budget runs out; the budget counts the
// building of the step list too.
Result<PathCheck> check_path(const AppStateRes& s, const GeneratedProgram& program, const GenerationClock& now) {
    PathCheck check;
    if (!s.mesh) {
        check.not_run_reason = "yapılmadı — model yüklü değil";
        return check;
    }
    // Taken before the path is built, so a slow build leaves less time for the collision test.
    const Clock::time_point start = now();
    Result<ProgramPath> path = program_sim_path(s, program);
    if (!path) return fail(path.error());
    // Recorded before the test for an empty path, so these lines are reported even when no
    // collision check runs.
    check.unread_lines = path->unread_lines;
    if (path->steps.empty()) {
        check.not_run_reason = "yapılmadı — planda ölçülecek nokta yok";
        return check;
    }
    check.ran = true;
    const ProbeModel probe = probe_of_state(s);
    const Clock::time_point deadline = start + path_check_budget;
    const std::vector<SimStep>& steps = path->steps;
    // Each step is tested as the move from the target of the step before it, so step 0 has no move
    // of its own.
    for (std::size_t j = 1; j < steps.size(); ++j) {
        if (elapsed_ms(start, now()) > static_cast<std::uint64_t>(path_check_budget.count())) {
            check.complete = false;
            break;
        }
        if (steps[j].jump) continue;  // an exit begins where the program jumps: no move leads there
        const Vec3 from = steps[j - 1].target;
        // The deadline goes along so that a single long move can also be cut off; the test at the
        // top of the loop only acts between moves.
        const CollisionCheck result = check_probe_collision(s, probe, steps, j, from, steps[j].target, from, deadline);
        // Stored before `complete` is looked at, so a collision found in an unfinished test is not
        // lost.
        if (result.collision) check.collisions.push_back({steps[j], j, *result.collision});
        if (!result.complete) {
            check.complete = false;
            break;
        }
    }
    return check;
}

std::vector<std::uint64_t> colliding_point_ids(const std::vector<PathCollision>& collisions) {
    std::vector<std::uint64_t> ids;
    for (const PathCollision& c : collisions) {
        // Steps without a point have no id to mark.
        if (c.step.point_id) ids.push_back(*c.step.point_id);
    }
    // std::unique removes only neighbouring repeats, so the ids must be sorted first. Collisions
    // at points 7, 3, 7 give 3, 7.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

std::string_view step_kind_name(SimStepKind kind) {
    switch (kind) {
    case SimStepKind::Position: return "güvenli geçiş";
    case SimStepKind::Approach: return "yaklaşma";
    case SimStepKind::Measure: return "dokunma";
    case SimStepKind::Retract: return "geri çekilme";
    case SimStepKind::Transit: return "hızlı geçiş";
    case SimStepKind::ZReference: return "Z ref/döndürme";
    }
    // Reached only with a value outside the listed kinds. Without a default case, compilers can
    // warn when a new kind is not handled.
    return "";
}

// The kind of a colliding step, with the exit it lies on: "geri çekilme (temas yok çıkışı)".
std::string step_kind_text(const SimStep& step) {
    switch (step.flow) {
    case SimFlow::Normal: break;
    case SimFlow::NoTriggerExit: return fmt::format("{} (temas yok çıkışı)", step_kind_name(step.kind));
    case SimFlow::ToleranceExit: return fmt::format("{} (tolerans dışı çıkışı)", step_kind_name(step.kind));
    }
    return std::string(step_kind_name(step.kind));
}

std::string touching_part(const ProbeCollision& c) {
    switch (c.part) {
    case ProbePart::Ball: return "styli";
    case ProbePart::Shank: return "stylus sapı";
    case ProbePart::Body:
        // The advice on stylus length is added only when the collision test supplied one.
        if (c.required_stylus_length) {
            return fmt::format("prob gövdesi; stylus en az {:.0f} mm olmalı", *c.required_stylus_length);
        }
        return "prob gövdesi";
    }
    return "";
}

// The branch a collision is reported under: that of the first state point with the step's id; none
// for a step without a point, a point not found or a point without a branch.
class BranchOfStep {
public:
    explicit BranchOfStep(const std::vector<ProbePoint>& points) {
        // try_emplace keeps the entry already there, so with a repeated id the first point decides
        // the branch.
        for (const ProbePoint& p : points) branches_.try_emplace(p.id, p.branch_id);
    }
    [[nodiscard]] std::optional<std::uint64_t> operator()(const SimStep& step) const {
        if (!step.point_id) return std::nullopt;
        const auto found = branches_.find(*step.point_id);
        // Two different cases end in none here: an id that is not in the map, and a point found
        // without a branch.
        return found == branches_.end() ? std::nullopt : found->second;
    }

private:
    std::unordered_map<std::uint64_t, std::optional<std::uint64_t>> branches_;
};

std::vector<std::string> collision_texts(const AppStateRes& s, const PathCheck& check) {
    const BranchOfStep branch_of(s.points);
    // A vector and not a map, so the groups keep the order in which their first collision occurs
    // along the path. The pointers lead into check.collisions, which must stay unchanged while
    // they are used.
    std::vector<std::pair<std::optional<std::uint64_t>, std::vector<const PathCollision*>>> groups;
    for (const PathCollision& c : check.collisions) {
        if (is_program_move(c.step)) continue;  // told by program_move_texts
        // Steps without a branch share one group, because two empty optionals compare equal.
        const std::optional<std::uint64_t> branch = branch_of(c.step);
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == branch; });
        // insert returns an iterator to the new group that stays valid even if the vector had to
        // move its contents.
        if (group == groups.end()) group = groups.insert(groups.end(), {branch, {}});
        group->second.push_back(&c);
    }
    std::vector<std::string> texts;
    // The point numbers are worked out only if there is something to report.
    const std::unordered_map<std::uint64_t, std::uint64_t> numbers =
        groups.empty() ? std::unordered_map<std::uint64_t, std::uint64_t>{} : plan_point_numbers(s);
    for (const auto& [branch_id, members] : groups) {
        // A group is created only together with its first member, so front() is valid and is the
        // earliest collision of that branch.
        const PathCollision& first = *members.front();
        // Stays null for a collision without a branch and for an id no group has; both are then
        // shown as "dalsız".
        const PointGroup* branch = branch_id ? first_branch(s.groups, *branch_id) : nullptr;
        const Vec3 at = first.collision.position;
        // Every such step names its point (the program's own moves are told apart).
        texts.push_back(fmt::format(
            "'{}' dalında YOL ÇARPIŞMASI: {} hareket parçaya değiyor — ilk: nokta #{}, {}, X{:.1f} Y{:.1f} Z{:.1f} ({}). "
            "Noktanın yaklaşma/uzaklaşmasını ya da çıkışını düzeltin; simülasyonda adım {} civarına bakın.",
            branch ? branch->name : "dalsız", members.size(),
            first.step.point_id ? plan_number_text(numbers, *first.step.point_id) : std::string("?"),
            step_kind_text(first.step), at.x, at.y, at.z, touching_part(first.collision), first.index + 1));
    }
    if (!check.complete) {
        texts.push_back("Yol çarpışma kontrolü süre sınırında durdu — yolun tamamı kontrol edilemedi; simülasyonu "
                        "oynatarak bakın.");
    }
    return texts;
}

// The program's own moves (header, footer, between the point blocks) that run into the part.
std::vector<const PathCollision*> program_move_collisions(const PathCheck& check) {
    // Keeps the path order, so the first entry is the first such collision in the run. The
    // pointers stay good only while the PathCheck lives.
    std::vector<const PathCollision*> found;
    for (const PathCollision& c : check.collisions) {
        if (is_program_move(c.step)) found.push_back(&c);
    }
    return found;
}

std::vector<std::uint64_t> program_collision_lines(const std::vector<const PathCollision*>& collisions) {
    std::vector<std::uint64_t> lines;
    for (const PathCollision* c : collisions) lines.push_back(*c->step.source_line + 1);
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

// The refusal tells how to go on; the warning of a program stored through the confirmation states
// the collision it was stored with.
std::string program_move_text(const std::vector<const PathCollision*>& collisions, bool stored) {
    // Needs at least one collision; the caller checks that before calling. `stored` chooses
    // between the text for an accepted program and the one for a refusal.
    const PathCollision& first = *collisions.front();
    const Vec3 at = first.collision.position;
    if (stored) {
        return fmt::format("PROGRAM HAREKETİ PARÇADAN GEÇİYOR: {} hareket parçaya değiyor — ilk: satır {} ({}), "
                           "X{:.1f} Y{:.1f} Z{:.1f} ({}). Program onaylanarak bu çarpışmayla üretildi; makinede "
                           "çalıştırmadan önce program başı/sonu şablonunu ya da güvenli yüksekliği düzeltin.",
                           collisions.size(), *first.step.source_line + 1, first.step.label, at.x, at.y, at.z,
                           touching_part(first.collision));
    }
    return fmt::format("PROGRAM HAREKETİ PARÇADAN GEÇİYOR: {} hareket parçaya değiyor — ilk: satır {} ({}), X{:.1f} "
                       "Y{:.1f} Z{:.1f} ({}). Program başı/sonu şablonunu ya da güvenli yüksekliği düzeltin; bu "
                       "programı yine de üretmek için çarpışma onayında 'Yine de üret'e basın.",
                       collisions.size(), *first.step.source_line + 1, first.step.label, at.x, at.y, at.z,
                       touching_part(first.collision));
}

// Must not be called with an empty list, because it reads the first entry. Line index 11 is shown
// as 12.
std::string unread_lines_text(const std::vector<std::uint64_t>& lines) {
    return fmt::format("Programda {} satırın hareketi izlenemedi (ilki satır {}): makine koordinatlı X/Y, çerçeve, "
                       "çağrı, döngü ya da okunamayan koordinat — bu hareketler çarpışma kontrolünde yok.",
                       lines.size(), lines.front() + 1);
}

// The reason for not running comes before the count. A check stopped by the time budget always
// adds a text, so it ends in the count and not in the last return.
std::string path_check_summary(const PathCheck& check, std::size_t text_count) {
    if (!check.ran) return check.not_run_reason;
    if (text_count > 0) return fmt::format("{} uyarı", text_count);
    return "temiz";
}

// The code is copied out before the program is moved into the state. A saved hand edit stays on
// display, while generated_code holds the new text. The digest is taken at the end and records the
// plan this program belongs to.
void store_program(AppStateRes& s, GeneratedProgram program) {
    s.generated_code = program.code;
    s.shown_code = s.saved_code ? *s.saved_code : program.code;
    s.generated_program = std::move(program);
    s.params_changed = false;
    s.generated_plan_digest = plan_digest(s);
}

void log_success(AppStateRes& s) {
    // Counts the points held in the state, not the lines or blocks of the program.
    log_message(s, fmt::format("{} nokta için {} üretildi.", s.points.size(), program_file_type(s.active_machine_record()).kind),
                LogLevel::Success);
    if (s.saved_code) {
        log_message(s,
                    "Kayıtlı elle düzenleme korundu ve gösteriliyor — noktalardan YENİ kod                    "
                    "istiyorsanız kod penceresinde 'Orijinale Dön' ya da 'Kodu Yeniden Üret'.",
                    LogLevel::Warning);
    }
}

} // namespace

bool generate_code(AppStateRes& s, const GenerationClock& clock, bool accept_program_collisions,
                   const WrittenProgramEdit& edit) {
    // An empty clock means the steady clock. A caller can pass its own to control how the time
    // budget runs out.
    const GenerationClock now = clock ? clock : GenerationClock([] { return Clock::now(); });
    // Branches and clearances are brought up to date before validation, so that the checks and the
    // writer see current values.
    refresh_wcs_branches(s, check_wcs_branch);
    update_point_clearances(s);
    if (const std::optional<std::string> refusal = validate_generation_inputs(s)) {
        refuse(s, *refusal);
        return false;
    }
    if (s.show_operations_panel) sync_operations(s);
    Result<GeneratedProgram> written = write_plan(s);
    if (!written) {
        refuse(s, written.error());
        return false;
    }
    GeneratedProgram program = std::move(*written);
    // Translated before the edit, the path check and storing, so all three work on the text the
    // user will get. Translation keeps the number of lines, so line positions recorded in the
    // program still fit.
    translate_nc_comments(s, program.code);
    if (edit) edit(program);

    // The time logged below starts here. It includes the sync and the building of the messages, so
    // it can exceed the budget of the path check.
    const Clock::time_point report_start = now();
    if (s.show_operations_panel) sync_operations(s);
    Result<PathCheck> checked = check_path(s, program, now);
    if (!checked) {
        refuse(s, checked.error());
        return false;
    }
    // The collision pointers gathered next lead into this object, which therefore has to live
    // until the last message is built.
    const PathCheck& check = *checked;
    const std::vector<const PathCollision*> program_moves = program_move_collisions(check);
    if (!program_moves.empty() && !accept_program_collisions) {
        // The program itself would run the probe into the part: nothing is stored until the user
        // confirms it in the collision confirmation.
        refuse(s, program_move_text(program_moves, false));
        // Set after the refusal so that the confirmation can point to the lines concerned; a
        // second call with accept_program_collisions true gets past this block.
        s.program_collision_lines = program_collision_lines(program_moves);
        s.collision_confirm_open = true;
        return false;
    }
    // Also runs when there is no such collision, and then clears the lines left by an earlier run.
    s.program_collision_lines = program_collision_lines(program_moves);

    for (const std::string& warning : program.warnings) log_message(s, "⚠ " + warning, LogLevel::Warning);
    // The local program is moved from here on; later steps must read s.generated_program and
    // s.generated_code.
    store_program(s, std::move(program));
    log_success(s);

    std::vector<PreGenerationMessage> messages;
    add_model_warnings(s, messages);
    // Checks the newly generated code, even when a saved hand edit is the text on display.
    for (std::string& text : check_generated_program(s, *s.generated_code)) {
        messages.push_back({MessageSeverity::Warning, std::move(text)});
    }
    for (const std::string& warning : s.generated_program->warnings) {
        messages.push_back({MessageSeverity::Warning, "⚠ " + warning});
    }

    // Takes the collisions from the whole check, while the texts below separate the program's own
    // moves from those at points.
    s.collision_point_ids = colliding_point_ids(check.collisions);
    std::vector<std::string> texts = collision_texts(s, check);
    // Filled only if the user accepted the collision. It goes in front so that it leads the path
    // warnings.
    if (!program_moves.empty()) texts.insert(texts.begin(), program_move_text(program_moves, true));
    if (!check.unread_lines.empty()) texts.push_back(unread_lines_text(check.unread_lines));
    // Logged after all path texts are collected, because the summary states how many there are.
    log_message(s,
                fmt::format("Yol çarpışma kontrolü: {} ({} ms)", path_check_summary(check, texts.size()),
                            elapsed_ms(report_start, now())),
                LogLevel::Info);
    for (const std::string& text : texts) messages.push_back({MessageSeverity::Warning, text});
    for (const PreGenerationMessage& m : messages) log_message(s, m.text, LogLevel::Warning);

    // A list from an earlier run never outlives this one: a stale blocking entry would still say
    // that nothing was generated.
    s.show_generation_messages = !messages.empty();
    // The code window is opened only when there is nothing to report; otherwise it keeps its state
    // and the message list is shown. This must be read before the messages are moved away below.
    s.code_window_open = s.code_window_open || messages.empty();
    s.generation_messages = std::move(messages);
    // True means a program was stored, with or without warnings.
    return true;
}
