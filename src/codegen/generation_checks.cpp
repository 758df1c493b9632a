/*
 * Turns the plan, the active machine and the written program text into a list of warning texts. A
 * single entry function calls the checks one after another, and each appends to the same vector,
 * so the order of the calls is the order the user reads. The state is only read, and checks that
 * need a machine are skipped when none is active. The three functions after the anonymous
 * namespace answer narrower questions, namely whether a position lies on the model, whether a ring
 * fits the part and which Q number is highest, and the checks build their texts on those answers.
 */
#include "codegen/generation_checks.h"

#include "app/app_state.h"
#include "bvh/model_queries.h"
#include "bvh/triangle_geometry.h"
#include "codegen/capability_checks.h"
#include "codegen/generation_preconditions.h"
#include "codegen/plan_predicates.h"
#include "codegen/probe_tool.h"
#include "codegen/sim_path.h"
#include "codegen/tilt_template.h"
#include "collision/state_collision.h"
#include "machine/nc_text.h"
#include "nc_lang/nc_number.h"
#include "nc_lang/nc_words.h"
#include "plan/derived_data.h"
#include "plan/path_geometry.h"
#include "plan/plan_lookup.h"
#include "plan/point_numbers.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

namespace {

constexpr double degrees_per_radian = 57.29577951308232;

bool project_is_tilted(const AppStateRes& s) { return any_point_tilted(s.points, s.params.frame_mode, s.groups); }

// A point without a branch, or whose branch id finds no group, yields an empty name; the text then
// shows '' instead of failing.
std::string branch_name_of(const ProbePoint& point, const std::vector<PointGroup>& groups) {
    const PointGroup* branch = point.branch_id ? first_branch(groups, *point.branch_id) : nullptr;
    return branch ? branch->name : std::string();
}

// The tool axis a touch is made with: the frame's (unit), vertical without a frame and for every
// point under TCP, which keeps the tool vertical in the program's coordinates.
Vec3 tool_axis_of(const AppStateRes& s, const ProbePoint& point) {
    if (s.params.frame_mode == "tcp") return {0, 0, 1};
    const std::optional<TiltFrame> frame = point_tilt_frame(s.params.frame_mode, point, s.groups);
    // Should the axis come back as zero, the dot product in check_slanted_touches is 0 and the
    // angle 90°, so the touch counts as a side touch and gives no warning.
    return frame ? normalized_or_zero(frame->axis) : Vec3{0, 0, 1};
}

// A ball radius of 0.01 or less counts as not set. The stylus radius from the parameters then
// takes its place, so that the error estimate is not multiplied by almost nothing.
float error_ball_radius(const AppStateRes& s) { return s.ball_radius > 0.01f ? s.ball_radius : s.params.stylus_r; }

// The points of the state by an id they carry (branch or feature), each list in stored order.
template <typename Key>
std::unordered_map<std::uint64_t, std::vector<const ProbePoint*>> points_by(const std::vector<ProbePoint>& points,
                                                                           Key key) {
    // The lists hold pointers into the caller's vector, so the map may be used only while that
    // vector is neither resized nor destroyed. Points whose key is empty are in no list.
    std::unordered_map<std::uint64_t, std::vector<const ProbePoint*>> grouped;
    for (const ProbePoint& p : points) {
        if (const std::optional<std::uint64_t> id = key(p)) grouped[*id].push_back(&p);
    }
    return grouped;
}

// Measures the angle between tool axis and surface direction for each point of a branch and sums
// the branch up in one text. Near 0° the tip touches and near 90° the side of the ball does; the
// band between 3° and 87° counts as slanted. Points without a branch are not looked at.
void check_slanted_touches(const AppStateRes& s, std::vector<std::string>& texts) {
    const auto by_branch = points_by(s.points, [](const ProbePoint& p) { return p.branch_id; });
    for (const PointGroup& branch : s.groups) {
        const auto members = by_branch.find(branch.id);
        if (branch.measure_off || members == by_branch.end()) continue;
        std::uint64_t count = 0;
        double worst_deg = 0.0;
        for (const ProbePoint* p : members->second) {
            // The absolute value makes the sign of the surface direction irrelevant: a surface
            // facing along the axis and one facing against it both give 0°.
            const double along = std::fabs(static_cast<double>(dot(tool_axis_of(s, *p), outward_vector(*p))));
            // Rounding can push the product of two unit vectors just above 1, where acos gives
            // NaN; the clamp turns that into 0°.
            const double angle_deg = std::acos(std::min(along, 1.0)) * degrees_per_radian;
            // Written as a negated range so that a NaN angle is skipped too, since both
            // comparisons are then false.
            if (!(angle_deg > 3.0 && angle_deg < 87.0)) continue;
            ++count;
            worst_deg = std::max(worst_deg, angle_deg);
        }
        if (count == 0) continue;
        // The error r · (1 - cos angle) grows with the angle, so the worst angle gives the
        // branch's largest error. With a radius of 3 mm and 45° it is 3 · (1 - 0.7071), shown as
        // 0.88 mm.
        const double error = (1.0 - std::cos(worst_deg / degrees_per_radian)) * error_ball_radius(s);
        texts.push_back(fmt::format(
            "'{}' dalında {} dokunuş EĞİK yüzeyde (en çok {:.0f}°): styli ucundan değil yanından değer, sonuçta "
            "yaklaşık {:.2f} mm'ye kadar hata kalır. Bu makine için kalibrasyon dosyası oluşturun ya da bu yüzeyi "
            "5 eksen dalında (prob yüzeye dik) ölçün.",
            branch.name, count, worst_deg, error));
    }
}

void check_foreign_commands(const AppStateRes& s, const Machine& m, std::vector<std::string>& texts) {
    const std::vector<ForeignTemplateCommands> found = find_foreign_template_commands(m);
    if (found.empty()) return;
    const bool tilted = project_is_tilted(s);
    // Templates are told apart by the start of their display name. If
    // find_foreign_template_commands names them differently, the two filters below no longer match
    // and the commands are reported even for a plan that does not run those templates.
    for (const ForeignTemplateCommands& f : found) {
        // The tilt and TCP templates only run when the plan tilts the tool in that mode.
        if (f.template_name.starts_with("Düzlem çevirme") && !(tilted && s.params.frame_mode == "cycle800")) continue;
        if (f.template_name.starts_with("TCP") && !(tilted && s.params.frame_mode == "tcp")) continue;
        texts.push_back(fmt::format("Makine '{}' ({}) — '{}' şablonunda başka kontrole ait komut: {}. Bu kontrolde "
                                    "alarm verir; Makine Kütüphanesi'nde makineyi açıp 'Şablonları bu kontrole çevir' "
                                    "düğmesine basın.",
                                    m.name, m.control_unit, f.template_name, foreign_words_text(f)));
    }
}

template <typename Feature>
void collect_ids(const std::vector<Feature>& features, std::set<std::uint64_t>& ids) {
    for (const Feature& f : features) ids.insert(f.id);
}

void check_points_on_model(const AppStateRes& s, std::vector<std::string>& texts) {
    // The tolerance below dereferences the mesh, so this return has to come first.
    if (!s.mesh) return;
    // Ids of all five feature kinds share one set because a point's feature_id does not say which
    // kind it means. A point whose id is in none of the lists is tested like a free point.
    std::set<std::uint64_t> feature_ids;
    collect_ids(s.circles, feature_ids);
    collect_ids(s.widths, feature_ids);
    collect_ids(s.cylinders, feature_ids);
    collect_ids(s.spheres, feature_ids);
    collect_ids(s.planes, feature_ids);
    // A thousandth of the largest extent, but at least 0.05: a part of 200 mm allows 0.2 mm, while
    // one of 20 mm would get 0.02 and is raised to 0.05.
    const float tolerance = std::max(0.001f * model_largest_extent(*s.mesh), 0.05f);
    std::optional<std::unordered_map<std::uint64_t, std::uint64_t>> numbers;  // worked out for a text only
    for (const ProbePoint& p : s.points) {
        // A feature's points were placed on its fitted surface, which may stand off the mesh facets.
        if (p.feature_id && feature_ids.contains(*p.feature_id)) continue;
        if (point_near_model_surface(s, to_vec3(p.pos), tolerance)) continue;
        if (!numbers) numbers = plan_point_numbers(s);
        texts.push_back(fmt::format("'{}' dalındaki nokta {} modelin yüzeyinde değil (boşlukta) — prob orada "
                                    "dokunamaz. Noktayı silip yüzeye yeniden tıklayın.",
                                    branch_name_of(p, s.groups), plan_number_text(*numbers, p.id)));
    }
}

// Repeats the ring test on circles already in the plan, using the points that now carry the
// circle's id. Only the presence of a refusal text counts; its wording is for a circle that was
// not created, so a text about deleting it is written here instead.
void check_rings(const AppStateRes& s, std::vector<std::string>& texts) {
    if (!s.mesh) return;
    const auto by_feature = points_by(s.points, [](const ProbePoint& p) { return p.feature_id; });
    for (const CircleFeature& circle : s.circles) {
        const auto members = by_feature.find(circle.id);
        // A circle without points is passed over, even if its diameter exceeds the part.
        if (members == by_feature.end()) continue;
        std::vector<std::pair<Vec3, Vec3>> ring;
        // The normal stays zero because check_ring_fits_part reads only the positions.
        for (const ProbePoint* p : members->second) ring.emplace_back(to_vec3(p->pos), Vec3{});
        if (!check_ring_fits_part(s, circle.radius, ring)) continue;
        texts.push_back(fmt::format("'{}' (Ø{:.2f}) parçaya sığmıyor — noktaları parçanın dışında, prob dokunamaz. "
                                    "Daireyi silip üç noktayı aynı delik/pim duvarına yeniden tıklayın.",
                                    circle.name, 2.0f * circle.radius));
    }
}

void check_radius_correction(const AppStateRes& s, const Machine& m, std::vector<std::string>& texts) {
    if (trim_white_space(m.probe_radius_src) != "auto" || s.points.empty()) return;
    if (stylus_radius_variable(m, probe_tool_number(s.params.tool_value, &m))) return;
    texts.push_back("Styli yarıçap düzeltmesi YAZILMADI: Fanuc'ta takım tablosundaki yarıçap (#13000+T) için takım "
                    "numarası bulunamadı — Makine Kütüphanesi'nde 'Prob takım no' alanına yazın ya da takım çağrısı "
                    "şablonunda T<numara> olsun. Yandan (X/Y) dokunuşlara styli yarıçapı eklenmez.");
}

void check_tcp_rotary_words(const AppStateRes& s, const Machine& m, std::vector<std::string>& texts) {
    if (s.params.frame_mode != "tcp" || !project_is_tilted(s)) return;
    // One rotary placeholder in either template is enough to silence the warning; {RA} and {RB}
    // need not both be present.
    for (const std::string* text : {&m.touch_block, &m.tcp_enter}) {
        if (text->find("{RA}") != std::string::npos || text->find("{RB}") != std::string::npos) return;
    }
    texts.push_back("TCP modu: şablonlarda döner eksen komutu ({RA}/{RB}) yok — TCP açılır ama takım YATMAZ, prob "
                    "eğik yüzeye dik takımla gider (eğik delikte çarpma riski). Dokunma bloğuna döner eksen "
                    "sözcüklerini ekleyin ya da 3+2 düzlem çevirmeyi kullanın.");
}

void check_fanuc_ranges(const AppStateRes& s, const Machine& m, std::vector<std::string>& texts) {
    // A hand-edited machine file may hold any 64-bit value: no sum here may wrap.
    constexpr std::uint64_t least_slots = 26;
    const std::uint64_t start = m.temp_var_start, end = m.temp_var_end;
    // The reversed range is tested first, because the unsigned subtraction would wrap to a huge
    // count and pass. Both ends belong to the range: #500 to #525 is 26 slots and passes, #500 to
    // #524 is 25 and warns.
    if (end < start || end - start + 1 < least_slots) {
        const std::uint64_t slots = end < start ? 0 : end - start + 1;
        texts.push_back(fmt::format("⚠ Geçici hesaplama makroları #{}–#{} yalnızca {} slot; en az {} gerekir (3 sonuç "
                                    "+ nominal/fark + 20 hesap). Aralığı genişletin.",
                                    start, end, slots, least_slots));
    }
    // Without points the program records nothing, whatever the base.
    const std::uint64_t n = s.points.size();
    if (n == 0) return;
    // Each point takes three records, and the product stops at the largest 64-bit value instead of
    // wrapping. The return for zero points above also keeps `records - 1` from wrapping.
    const std::uint64_t records = n > UINT64_MAX / 3 ? UINT64_MAX : 3 * n;
    // With base 900, 33 points take 99 records and end at #998, which passes; 34 points take 102,
    // end at #1001 and warn.
    const std::uint64_t last = records - 1 > UINT64_MAX - m.var_base ? UINT64_MAX : m.var_base + (records - 1);
    if (last < 1000) return;
    texts.push_back(fmt::format("⚠ Kayıt makroları #{}'den #{}'e uzanıyor — Fanuc ortak değişkenleri #999'da biter.",
                                m.var_base, last));
}

// Picks the checks by the control's name; a control other than these three gets none. The program
// text is read only for Heidenhain, the other two being judged from the machine record and the
// plan.
void check_control_ranges(const AppStateRes& s, const Machine& m, std::string_view code, std::vector<std::string>& texts) {
    if (m.control_unit == "fanuc") {
        check_fanuc_ranges(s, m, texts);
    } else if (m.control_unit == "siemens") {
        // The mode matters only if it reaches the program: the plan must tilt by CYCLE800 and the
        // template must contain {MODE}. If either is not so, an unknown mode gives no text.
        if (s.params.frame_mode != "cycle800" || m.cycle800_enter.find("{MODE}") == std::string::npos ||
            !project_is_tilted(s) || parse_cycle800_mode(m.cycle800_mode).has_value()) {
            return;
        }
        texts.push_back(fmt::format("CYCLE800 modu '{}' eksen sırası tanımlı değil — A/B/C açıları ABC (57) sırasına "
                                    "göre basıldı. Makinenizin moduna göre Makine Kütüphanesi'nde 57/27/39/45/30/54'ten "
                                    "birini seçin.",
                                    m.cycle800_mode));
    } else if (m.control_unit == "heidenhain" && !s.points.empty()) {
        if (m.var_base < 1600) {
            texts.push_back(fmt::format("Heidenhain değişken tabanı Q{} — Q100–Q199 kontrolün kendi parametreleridir "
                                        "(Q108 takım yarıçapı, Q114 boy, Q115–Q119 prob sonuçları), Q200–Q1199 çevrim "
                                        "parametreleridir. Makine Kütüphanesi'nde 'Değişken tabanı'nı 1610 yapın "
                                        "(serbest aralık Q1600–Q1999).",
                                        m.var_base));
            // A base that is too low gets this one text; the scan for the highest number is left
            // out.
            return;
        }
        // Q1999 itself is still allowed. An empty program text holds no Q word, so the setup sheet
        // gets no warning from this scan.
        if (const std::optional<std::uint64_t> highest = max_q_parameter(code); highest && *highest > 1999) {
            texts.push_back(fmt::format("Program Q{}'e kadar parametre kullanıyor — serbest aralık Q1999'da biter. "
                                        "Nokta/çap raporu sayısını azaltın ya da programı bölün.",
                                        *highest));
        }
    }
}

// The work-offset zero of the advanced panel is shown in the viewport and the point list, but the
// program is written in the model's coordinates: say so, since the panel promises "X0 Y0 Z0".
void check_wcs_zero_not_applied(const AppStateRes& s, std::vector<std::string>& texts) {
    if (!s.wcs_zero_set) return;
    texts.push_back("WCS sıfırı (Gelişmiş) programa uygulanmaz: koordinatlar modelin sıfırına göre yazıldı. "
                    "Makinede iş sıfırını modelin sıfırına kurun ya da WCS sıfırını temizleyin.");
}

} // namespace

// The machine is tested for null twice because the foreign-command texts belong before the model
// checks, which run without a machine as well. Moving a call changes the order of the warnings.
std::vector<std::string> check_generated_program(const AppStateRes& state, std::string_view code) {
    std::vector<std::string> texts;
    const Machine* machine = state.active_machine_record();
    check_slanted_touches(state, texts);
    if (machine) check_foreign_commands(state, *machine, texts);
    check_points_on_model(state, texts);
    check_rings(state, texts);
    check_wcs_zero_not_applied(state, texts);
    // The checks below dereference the machine, so one that can do without it belongs above this
    // line.
    if (!machine) return texts;
    check_radius_correction(state, *machine, texts);
    const std::vector<std::string> limits = check_machine_limits(state, *machine);
    texts.insert(texts.end(), limits.begin(), limits.end());
    check_tcp_rotary_words(state, *machine, texts);
    check_control_ranges(state, *machine, code, texts);
    return texts;
}

// Without a model nothing can be said to be off it, so the answer is true and no warning follows.
// A triangle exactly at the distance counts as near.
bool point_near_model_surface(const AppStateRes& state, Vec3 position, float distance) {
    if (!state.mesh) return true;
    const LoadedMesh& mesh = *state.mesh;
    // Takes a triangle index, so the same exact test serves the candidates of the box query and
    // the plain loop.
    const auto near = [&](std::uint64_t k) {
        const Triangle& t = mesh.triangles[k];
        return length(closest_point_on_triangle(position, t[0], t[1], t[2]) - position) <= distance;
    };
    // The box query only narrows the choice: its corners lie about 1.73 times the distance away,
    // so each candidate still needs the exact test. When the tree does not match the mesh, the
    // loop below tries the triangles one by one, which is slower but applies the same test.
    if (has_matching_bvh(mesh)) {
        const Vec3 reach{distance, distance, distance};
        const std::vector<std::uint64_t> candidates =
            bvh_query_aabb(*mesh.bvh, mesh.triangles, position - reach, position + reach);
        return std::any_of(candidates.begin(), candidates.end(), near);
    }
    for (std::uint64_t k = 0; k < mesh.triangles.size(); ++k) {
        if (near(k)) return true;
    }
    return false;
}

std::optional<std::string> check_ring_fits_part(const AppStateRes& state, float radius,
                                                 std::span<const std::pair<Vec3, Vec3>> ring) {
    if (!state.mesh || state.mesh->triangles.empty()) return std::nullopt;
    const LoadedMesh& mesh = *state.mesh;
    const float extent = model_largest_extent(mesh);
    // A part of 200 mm grows by 10 mm on each side; one of 10 mm would grow by 0.5 mm and gets 1
    // mm instead.
    const float margin = std::max(0.05f * extent, 1.0f);
    const Vec3 low = mesh.aabb_min - Vec3{margin, margin, margin};
    const Vec3 high = mesh.aabb_max + Vec3{margin, margin, margin};
    std::size_t outside = 0;
    for (const auto& [position, normal] : ring) {
        const bool beyond = position.x < low.x || position.y < low.y || position.z < low.z || position.x > high.x ||
                            position.y > high.y || position.z > high.z;
        if (beyond) ++outside;
    }
    const float diameter = 2.0f * radius;
    // Either condition refuses alone. On a part with extent 100, a radius of 60 gives Ø120 and is
    // refused even with no point outside, and the text then shows 0 as the outside count. An empty
    // ring is judged by its diameter only.
    if (diameter <= extent && outside == 0) return std::nullopt;
    return fmt::format("Daire oluşturulmadı: Ø{:.2f} halka parçaya sığmıyor ({}/{} nokta parçanın dışında) —   "
                       "          üç tıklama aynı delik/pim duvarına düşmemiş. Üç noktayı aynı silindirik duvara "
                       "tıklayın             (fareyle üzerine gelince duvar mavi yanar).",
                       diameter, outside, ring.size());
}

// In "Q1601 = Q5 + FQ9" the result is 1601: Q5 is smaller, and the Q of FQ9 follows a letter, so
// it does not start a word.
std::optional<std::uint64_t> max_q_parameter(std::string_view code) {
    std::optional<std::uint64_t> highest;
    // From one "Q" to the next: a long program is mostly other bytes, which find skips in bulk.
    for (std::size_t k = code.find('Q'); k != std::string_view::npos; k = code.find('Q', k)) {
        const bool starts_word = k == 0 || !is_ascii_letter_or_digit(code[k - 1]);
        if (!starts_word) {
            ++k;
            continue;
        }
        std::size_t end = k + 1;
        while (end < code.size() && code[end] >= '0' && code[end] <= '9') ++end;
        if (const std::optional<std::uint64_t> number = parse_unsigned_decimal(code.substr(k + 1, end - k - 1))) {
            highest = std::max(highest.value_or(0), *number);
        }
        // `end` is at least one past the Q, so the search moves on even when no digit follows. The
        // character at `end` has not been examined as a Q yet, which is why the search resumes
        // there and not one later.
        k = end;
    }
    return highest;
}
