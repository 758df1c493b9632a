/*
 * Each helper looks at one concern and returns either nullopt for a pass or the finished Turkish
 * message, so the checks chain by early return and later ones may rely on what earlier ones
 * settled. Control enters with the active machine record, goes through machine_problem, and works
 * from texts and templates to work-offset and distance branches, then to tilted frames and the
 * path of each plan point. The state is taken by const reference throughout. The scan for keywords
 * of another control is also offered on its own, covering more templates than the ones that block
 * generation.
 */
#include "codegen/generation_preconditions.h"

#include "codegen/capability_checks.h"

#include "app/app_state.h"
#include "codegen/capability_checks.h"
#include "codegen/generation_texts.h"
#include "codegen/operation_order.h"
#include "codegen/plan_predicates.h"
#include "codegen/probe_tool.h"
#include "codegen/sim_path.h"
#include "codegen/tilted_plane.h"
#include "codegen/touch_reach_checks.h"
#include "codegen/wcs_section.h"
#include "machine/control_conversion.h"
#include "machine/nc_text.h"
#include "nc_lang/nc_words.h"
#include "plan/feature_tilt.h"
#include "plan/path_geometry.h"
#include "plan/plan_lookup.h"
#include "plan/plan_order.h"
#include "plan/point_numbers.h"
#include "plan/wcs_branch_rules.h"
#include "plan/wcs_method_choice.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

// These names must match the display names in the slot table of find_foreign_template_commands
// letter for letter. A name changed in only one place would let foreign commands in that template
// pass without a refusal.
bool is_main_template(std::string_view name) {
    return name == "Program başı" || name == "Dokunma bloğu" || name == "Hızlı geçiş" || name == "Program sonu" ||
           name == "Takım çağrısı";
}

// Foreign words in a template outside the main five, such as a probe-on command or a report line,
// are passed over here and do not block generation. Only the first main template found is named,
// with its words joined by foreign_words_text.
std::optional<std::string> foreign_main_template(const Machine& m) {
    for (const ForeignTemplateCommands& f : find_foreign_template_commands(m)) {
        if (!is_main_template(f.template_name)) continue;
        return fmt::format("Makine '{}' {} olarak tanımlı ama '{}' şablonunda başka kontrole ait komut var: {}. Makine "
                           "Kütüphanesi'nde makineyi açıp 'Şablonları bu kontrole çevir' düğmesine basın, sonra Kaydet.",
                           m.name, m.control_unit, f.template_name, foreign_words_text(f));
    }
    return std::nullopt;
}

// The tool must be digits only because Fanuc writes it behind an address letter, as in T5 or H5. A
// tool of "5" passes, while "PROBE" or an empty result is refused.
std::optional<std::string> numeric_fanuc_tool(const AppStateRes& s, const Machine& m) {
    if (m.control_unit != "fanuc") return std::nullopt;
    const std::array<std::string_view, 5> templates{m.program_header, m.tool_call_line, m.rapid_line, m.touch_block,
                                                    m.program_footer};
    // Templates that never use the tool cannot write a bad number, so a tool name is tolerated
    // with them.
    if (!templates_use_tool(templates)) return std::nullopt;
    const std::string tool = probe_tool_number(s.params.tool_value, &m);
    if (!tool.empty() && !contains_non_digit(tool)) return std::nullopt;
    const std::string gap(30, ' ');
    // The doubled braces are the fmt escape, so the message shows a literal {TOOL}.
    return fmt::format("Fanuc'ta prob takım numarası SAYISAL olmalı (T5 M6 / G43 H5) — şu an '{}'.{}Makine "
                       "Kütüphanesi > Prob takım no alanına numarayı yazın (ya da şablondaki{}{{TOOL}} yerine sabit "
                       "numarayı yazın).",
                       tool, gap, gap);
}

// A method that is not listed falls through to two points, so a new method needing one or three
// must be added here.
std::uint64_t least_wcs_points(std::string_view method) {
    if (method == "corner3" || method == "hole" || method == "boss") return 3;
    if (method == "point") return 1;
    return 2;
}

// A work offset is written from touches read in the program's untilted coordinates: a branch that
// would measure under a tilted plane (a 5-axis frame, a ring in a tilted hole) is refused rather than
// written from positions the register's frame does not share.
std::optional<std::string> tilted_wcs_problem(const AppStateRes& s, const PointGroup& branch) {
    // This is settled from the branch alone, before its points are looked at, so the message
    // concerns the whole branch rather than one point.
    if (is_five_axis_frame_branch(branch)) {
        return wcs_branch_message(branch, "5 eksen dalı eğik düzlemde ölçer — iş sıfırı eğik düzlemden yazılamaz. "
                                          "WCS dalını 3 eksenli açın.");
    }
    std::optional<std::unordered_map<std::uint64_t, std::uint64_t>> numbers;
    for (const ProbePoint& p : s.points) {
        if (p.branch_id != branch.id || !has_own_tilted_plane(p)) continue;
        // Plan numbers are worked out only once a tilted point has turned up, so a branch without
        // one does not pay for the numbering.
        if (!numbers) numbers = plan_point_numbers(s);
        return wcs_branch_message(branch, fmt::format("nokta {} eğik bir deliğin halkasında, kendi eğik düzleminde "
                                                      "ölçülür — iş sıfırı eğik düzlemden yazılamaz. WCS için dik bir "
                                                      "delik, pim, genişlik ya da yüzey ölçün.",
                                                      plan_number_text(*numbers, p.id)));
    }
    return std::nullopt;
}

// The register checks come first because they need only the machine's settings, and the later ones
// build on the derivation that check_wcs_branch returns. The caller passes one branch at a time,
// so clashes between branches are left to overlapping_wcs_axes.
std::optional<std::string> wcs_branch_problem(const AppStateRes& s, const Machine& m, const PointGroup& branch) {
    // The register is looked up by the branch's own text. A miss has to end here, since the checks
    // below dereference the result.
    const std::optional<WcsRegisterConfig> reg = find_wcs_register(m, branch.wcs_register);
    if (!reg) {
        return fmt::format("{} için WCS adresleme kaydı yok — Makine Kütüphanesi'nde 'WCS / DATUM ADRESLEME' bölümünü "
                           "doldurun.",
                           branch.wcs_register);
    }
    if (const std::optional<std::string> foreign = foreign_syntax_in_register(m.control_unit, *reg)) {
        return fmt::format("{} için WCS adresi '{}' bu kontrol ünitesine ait değil ({}) — Makine Kütüphanesi > WCS / "
                           "DATUM ADRESLEME > 'Bu kontrolün adresleriyle değiştir'.",
                           wcs_register_label(m.control_unit, branch.wcs_register), *foreign, m.control_unit);
    }
    // The function name matters only for this write method; with another method a blank one is not
    // looked at.
    if (reg->write_method == "function" && is_blank(reg->write_fn)) {
        return fmt::format("{} için WCS yazma fonksiyonu boş — Makine Kütüphanesi'nde doldurun.", branch.wcs_register);
    }
    if (std::optional<std::string> unselectable = wcs_selection_problem(m, branch)) return unselectable;
    if (std::optional<std::string> tilted = tilted_wcs_problem(s, branch)) return tilted;
    // The derivation says which method the measurements amount to. Its method, not the text stored
    // in the branch, decides the point count further down.
    const Result<WcsBranchDerivation> rules = check_wcs_branch(s, branch.id);
    if (!rules) return wcs_branch_message(branch, rules.error());
    // A branch without a chosen method skips this test and goes on with the derived one. A chosen
    // method has to agree with what was really measured.
    if (is_chosen_wcs_method(branch.wcs_method) && !wcs_method_accepts(branch.wcs_method, *rules)) {
        return wcs_branch_message(branch, fmt::format("seçilen yöntem ({}) bu ölçümden yazılamaz — dal {} ölçüyor. "
                                                      "Ölçümü yönteme uydurun ya da dalı yöntemi ölçülene göre "
                                                      "bırakarak yeniden açın.",
                                                      wcs_method_label(branch.wcs_method),
                                                      wcs_method_label(rules->method)));
    }
    // The pointers refer into s.points, which cannot change while the state is held const, and
    // they keep the order of the plan.
    std::vector<const ProbePoint*> points;
    for (const ProbePoint& p : s.points) {
        if (p.branch_id == branch.id) points.push_back(&p);
    }
    // A derived "hole" with two points gives 2 < 3 and is refused, while a derived "point" passes
    // with one.
    const std::uint64_t least = least_wcs_points(rules->method);
    if (points.size() < least) {
        return fmt::format("'{}' dalının '{}' yöntemi en az {} gerçek nokta ister (şu an {}).", branch.name,
                           wcs_method_label(rules->method), least, points.size());
    }
    std::set<std::string_view> directions;
    for (const ProbePoint* p : points) {
        const std::string_view label = wcs_direction_label(*p);
        // The insert reports false for a label already in the set. For labels A, B, A the third
        // point stops the loop and A is named.
        if (directions.insert(label).second) continue;
        return fmt::format("'{}' dalında {} yönünde birden fazla ölçüm var — WCS ölçümünde her yön yalnızca bir kez "
                           "kullanılabilir; fazla noktayı silin.",
                           branch.name, label);
    }
    return std::nullopt;
}

// The second index starts after the first, so each pair is compared once and a branch is never
// held against itself. An empty list or a single branch passes.
std::optional<std::string> overlapping_wcs_axes(const std::vector<const PointGroup*>& branches, const Machine& m) {
    for (std::size_t i = 0; i < branches.size(); ++i) {
        for (std::size_t j = i + 1; j < branches.size(); ++j) {
            const PointGroup& a = *branches[i];
            const PointGroup& b = *branches[j];
            // Writing the same axis into two different registers is no clash.
            if (a.wcs_register != b.wcs_register) continue;
            // "x" in one branch and "X" in the other write the same axis.
            const std::string b_axes = ascii_upper(b.wcs_axes);
            std::string shared;
            // With "XY" in one branch and "yz" in the other, b_axes is "YZ" and shared becomes
            // "Y". The second find keeps a letter repeated in wcs_axes from appearing twice in the
            // message.
            for (char c : ascii_upper(a.wcs_axes)) {
                if (b_axes.find(c) != std::string::npos && shared.find(c) == std::string::npos) shared += c;
            }
            if (shared.empty()) continue;
            return fmt::format("'{}' ve '{}' dalları aynı makine sıfırına ({}) çakışan eksen yazıyor ({}) — birini silin "
                               "veya farklı sıfır seçin.",
                               a.name, b.name, wcs_register_label(m.control_unit, a.wcs_register), shared);
        }
    }
    return std::nullopt;
}

// The count applies only to a distance branch that leaves both references empty, because such a
// branch takes its ends from its own points. One filled reference is enough to skip it.
std::optional<std::string> distance_branch_problem(const AppStateRes& s) {
    for (const PointGroup& g : s.groups) {
        if (g.purpose != "distance" || !g.distance_a.empty() || !g.distance_b.empty()) continue;
        const auto n = static_cast<std::uint64_t>(
            std::count_if(s.points.begin(), s.points.end(), [&](const ProbePoint& p) { return p.branch_id == g.id; }));
        if (n == 2) continue;
        // With three or more points the message also asks for the extra ones to be deleted; with
        // none or one it only asks for two clicks.
        return fmt::format("'{}' mesafe dalı TAM 2 nokta ister (şu an {}) — modelde iki nokta tıklayın{}.", g.name, n,
                           n >= 3 ? ", fazlaları silin" : "");
    }
    return std::nullopt;
}

// A mode other than these three is passed without a look at the templates.
std::optional<std::string> frame_mode_problem(const AppStateRes& s, const Machine& m) {
    const std::string& mode = s.params.frame_mode;
    if (mode != "trans_rot" && mode != "tcp" && mode != "cycle800") return std::nullopt;
    // Blank frame templates do no harm while no point is tilted, so a plan measured upright is not
    // held up by them.
    if (!any_point_tilted(s.points, mode, s.groups)) return std::nullopt;
    if (mode == "cycle800") {
        // Without the enter text the points would be written in the plane's coordinates with no
        // plane turned on; without the exit text the program would carry on in the tilted plane.
        if (!is_blank(m.cycle800_enter) && !is_blank(m.cycle800_exit)) return std::nullopt;
        return "3+2 düzlem çevirme şablonu (Giriş/Çıkış) boş — Makine Kütüphanesi'nde doldurun.";
    }
    // The control must be one that knows TRANS and ROT, as no machine template is consulted for
    // this mode.
    if (mode == "trans_rot") {
        if (m.control_unit == "siemens") return std::nullopt;
        return trans_rot_refusal_text(m.control_unit);
    }
    // Only "tcp" is left here. Both texts are required, so a filled opening text with a blank
    // closing one is still refused.
    if (!is_blank(m.tcp_enter) && !is_blank(m.tcp_exit)) return std::nullopt;
    return "Simultane 5 Eksen/TCP şablonu (Aç/Kapat) boş — Makine Kütüphanesi'nde doldurun.";
}

// The paths the program would write: a point without a safe way in or out is named before anything
// is written.
std::optional<std::string> unsafe_point_path(const AppStateRes& s) {
    // The plan is built once and one safe height serves every point, so all paths are judged on
    // the same basis.
    const MeasuringPlan plan = build_plan_points(s);
    const float safe_z = plan_safe_height(s);
    for (std::size_t i = 0; i < plan.points.size(); ++i) {
        if (Result<void> ok = check_point_path(plan.points[i], s.params.approach, safe_z); !ok) {
            // The index counts from zero and the text from one, so a failure at index 0 is
            // reported as point 1.
            return path_refusal_text(i + 1, ok.error());
        }
    }
    return std::nullopt;
}

// The sequence decides which message the user sees when several things are wrong, so moving a
// check changes the visible text. Support for the control is settled before the checks that branch
// on it, and single branches are checked before pairs of them.
std::optional<std::string> machine_problem(const AppStateRes& s, const Machine& m) {
    if (std::optional<std::string> r = check_single_line_fields(s.params, &m, s.groups)) return r;
    if (std::optional<std::string> r = foreign_main_template(m)) return r;
    // Operations are examined only while their panel is shown. The check collects every message,
    // but only the first is passed on, to keep to one blocking text.
    if (s.show_operations_panel) {
        const std::vector<std::string> order = check_operation_order(s.operations.ops, s.points, s.groups);
        if (!order.empty()) return "İşlem sırası: " + order.front();
    }
    const std::string& control = m.control_unit;
    // The comparison is exact, so "Fanuc" with a capital letter would be refused as unsupported.
    if (control != "fanuc" && control != "siemens" && control != "heidenhain") {
        return fmt::format("'{}' kontrol ünitesi için kod üretimi desteklenmiyor.", control);
    }
    // Siemens needs no touch block template to pass and skips the macro check as well; both other
    // controls go through the two tests.
    if (control != "siemens") {
        if (is_blank(m.touch_block)) {
            return fmt::format("'{}' için dokunma bloğu şablonu boş — Makine Kütüphanesi'nde doldurun.", control);
        }
        if (std::optional<std::string> r = check_fanuc_macro_overlap(s)) return r;
    }
    if (std::optional<std::string> r = numeric_fanuc_tool(s, m)) return r;
    const std::vector<const PointGroup*> wcs_branches = wcs_branches_with_points(s.groups, s.points);
    // Each branch is proved valid by itself before the pairs are compared, so an overlap message
    // names only branches that could otherwise be written.
    for (const PointGroup* branch : wcs_branches) {
        if (std::optional<std::string> r = wcs_branch_problem(s, m, *branch)) return r;
    }
    if (std::optional<std::string> r = overlapping_wcs_axes(wcs_branches, m)) return r;
    if (std::optional<std::string> r = distance_branch_problem(s)) return r;
    if (std::optional<std::string> r = frame_mode_problem(s, m)) return r;
    if (std::optional<std::string> r = unreachable_tilt_problem(s, m)) return r;
    if (std::optional<std::string> r = three_axis_ring_problem(s)) return r;
    if (std::optional<std::string> r = unsafe_point_path(s)) return r;
    return touch_reach_problem(s);
}

} // namespace

std::optional<std::string> validate_generation_inputs(const AppStateRes& state) {
    // The record may be null when no machine is active. Everything after this takes a reference,
    // so the test has to stay first.
    const Machine* machine = state.active_machine_record();
    if (!machine) return "Önce bir makine seçin (Makine Kütüphanesi).";
    return machine_problem(state, *machine);
}

std::vector<ForeignTemplateCommands> find_foreign_template_commands(const Machine& m) {
    // The tool call must remain the last entry, because on "siemens" the search runs over 16 - 1 =
    // 15 slots and leaves off whatever stands at the end. The size is written out, so taking an
    // entry away without lowering it would leave a null pointer in the final slot.
    const std::array<std::pair<std::string_view, const std::string*>, 16> slots{{
        {"Program başı", &m.program_header},
        {"Dokunma bloğu", &m.touch_block},
        {"Hızlı geçiş", &m.rapid_line},
        {"Program sonu", &m.program_footer},
        {"Prob aç", &m.probe_on_cmd},
        {"Prob kapat", &m.probe_off_cmd},
        {"Düzlem çevirme giriş", &m.cycle800_enter},
        {"Düzlem çevirme çıkış", &m.cycle800_exit},
        {"TCP giriş", &m.tcp_enter},
        {"TCP çıkış", &m.tcp_exit},
        {"Rapor başı", &m.report_header},
        {"Rapor satırı", &m.report_line},
        {"Rapor sonu", &m.report_footer},
        {"Mesafe raporu", &m.distance_report_line},
        {"Çap raporu", &m.diameter_report_line},
        {"Takım çağrısı", &m.tool_call_line},
    }};
    // A Siemens program calls the probe from its own header, never through the tool-call template.
    const std::size_t searched = m.control_unit == "siemens" ? slots.size() - 1 : slots.size();
    std::vector<ForeignTemplateCommands> found;
    for (std::size_t k = 0; k < searched; ++k) {
        // Words are judged against the machine's control, so the same template can be fine for one
        // control and foreign for another.
        std::vector<std::string> words = foreign_control_words(m.control_unit, *slots[k].second);
        // A template without foreign words gets no entry, so an entry in the result always has at
        // least one word.
        if (!words.empty()) found.push_back({std::string(slots[k].first), std::move(words)});
    }
    return found;
}

std::string foreign_words_text(const ForeignTemplateCommands& found) {
    std::string text;
    // The separator goes in front of every word but the first, so "A" and "B" give "A, B" and an
    // empty list gives an empty text.
    for (const std::string& w : found.words) text += (text.empty() ? "" : ", ") + w;
    return text;
}
