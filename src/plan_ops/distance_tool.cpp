/*
 * Turns two clicks on the model into a live readout and, on request, into a branch with two touch
 * points. The clicks live in state.distance_points and state.distance_normals, two lists paired by
 * index, so code that clears, undoes or reseats a click handles both. The readout functions only
 * compute text from what they are given, while the button functions change the state.
 * create_distance_branch runs check_distance_branch and its other checks before it touches the
 * plan, since it indexes both lists without looking again. After that the branch is made first and
 * its points second.
 */
#include "plan_ops/distance_tool.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/snapshots.h"
#include "codegen/generation_checks.h"
#include "picking/pick_geometry.h"
#include "plan/new_points.h"
#include "plan/path_geometry.h"
#include "plan_ops/branch_creation.h"
#include "plan_ops/surface_seat.h"
#include "plan_ops/text_input.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

// Anything that would round to zero at three decimals becomes plain 0, because -0.0003 would
// otherwise print as "-0.000".
float shown_component(float value) { return std::fabs(value) < 0.0005f ? 0.0f : value; }

// A missing normal and one without a direction both come out as the zero vector, which
// surface_relation takes as "nothing to say".
Vec3 normal_or_zero(const std::vector<Vec3>& normals, std::size_t i) {
    return i < normals.size() ? normalized_or_zero(normals[i]) : Vec3{};
}

// The angle is taken between the normals, not the surfaces: near 180° the faces look at each
// other, near 0° they look the same way. The clamp is needed because rounding can push the dot
// product of two unit vectors just past 1, where acos gives NaN.
std::optional<std::string> surface_relation(Vec3 na, Vec3 nb, Vec3 delta) {
    if (na == Vec3{} || nb == Vec3{}) return std::nullopt;
    const float theta = std::acos(std::clamp(dot(na, nb), -1.0f, 1.0f)) * kDegreesPerRadian;
    // Projecting the click-to-click vector on the normal drops the sideways offset. With na (0, 0,
    // 1) and delta (3, 0, 10) this prints 10.0000, although the clicks are about 10.44 apart.
    if (theta > 179.5f) return fmt::format("Yüzeyler paralel, karşılıklı — dik mesafe {:.4f} mm", std::fabs(dot(na, delta)));
    if (theta < 0.5f) {
        return fmt::format("Yüzeyler paralel, aynı yöne bakıyor — kot farkı {:.4f} mm", std::fabs(dot(na, delta)));
    }
    // The angle between the surfaces is the supplement of the one between their normals: normals
    // 60° apart give 120°.
    return fmt::format("Yüzeyler arası açı: {:.3f}°  (normaller arası {:.3f}°)", 180.0f - theta, theta);
}

std::string face_line(char letter, const FaceInfo& face) {
    switch (face.kind) {
    case FaceKind::Other: return fmt::format("{}: serbest yüzey", letter);
    case FaceKind::Plane: return fmt::format("{}: düzlem", letter);
    case FaceKind::Cylinder: return fmt::format("{}: silindir Ø{:.4f} (R {:.4f})", letter, 2.0f * face.radius, face.radius);
    case FaceKind::Sphere: return fmt::format("{}: küre Ø{:.4f} (R {:.4f})", letter, 2.0f * face.radius, face.radius);
    case FaceKind::Cone: return fmt::format("{}: koni", letter);
    case FaceKind::Torus: return fmt::format("{}: torus", letter);
    }
    return {};
}

// Both indices must be valid for mesh.faces; face_under makes sure of that. The result is empty
// unless both faces are cylinders with nearly parallel axes.
std::optional<std::string> cylinder_relation(const LoadedMesh& mesh, std::uint32_t face_a, std::uint32_t face_b) {
    const FaceInfo& a = mesh.faces[face_a];
    const FaceInfo& b = mesh.faces[face_b];
    if (a.kind != FaceKind::Cylinder || b.kind != FaceKind::Cylinder) return std::nullopt;
    if (face_a == face_b) return fmt::format("Aynı silindir yüzü: Ø{:.4f}", 2.0f * a.radius);
    const Vec3 axis_a = normalized_or_zero(a.axis);
    if (axis_a == Vec3{}) return std::nullopt;
    // The absolute value accepts axes that point opposite ways. The limit 0.9998 allows a tilt of
    // about 1.1°. A zero axis on b gives 0 and a NaN fails the comparison, so both end here.
    if (!(std::fabs(dot(axis_a, normalized_or_zero(b.axis))) > 0.9998f)) return std::nullopt;
    const Vec3 between = b.origin - a.origin;
    // Taking away the part along the axis leaves the sideways offset, so it doesn't matter where
    // along its axis each origin lies. With axis (0, 0, 1) and between (3, 4, 50) the rest is (3,
    // 4, 0), which gives 5 mm.
    const float apart = length(between - axis_a * dot(between, axis_a));
    if (apart < 0.001f) return std::string("Eksenler çakışık (eş eksenli)");
    return fmt::format("Eksenler arası mesafe: {:.4f} mm", apart);
}

// An index beyond mesh.faces counts as no face, so callers can index the list with the result
// directly.
std::optional<std::uint32_t> face_under(const LoadedMesh& mesh, Vec3 point) {
    const std::optional<std::uint32_t> face = nearest_face(mesh, point);
    if (!face || *face >= mesh.faces.size()) return std::nullopt;
    return face;
}

// Within the surface tolerance of the model (always without one): max(0.001 × largest side, 0.05).
bool on_model_surface(const AppStateRes& state, Vec3 point) {
    // A model 200 mm across gets a tolerance of 0.2 mm; at 30 mm the product would be 0.03, so the
    // floor of 0.05 applies.
    const float tolerance = state.mesh ? std::max(0.001f * model_largest_extent(*state.mesh), 0.05f) : 0.0f;
    return point_near_model_surface(state, point, tolerance);
}

const std::string kOffSurface =
    "Nokta(lar) yüzeyde değil — 'Merkeze yakala' ile seçilen merkez boşlukta kalır, prob orada dokunamaz. Merkezden "
    "merkeze ölçüm için delikleri DAİRE-İÇ ile tanımlayıp '+ Yeni Dal > Mesafe Ölçümü' adımında iki daireyi seçin; ya "
    "da 'Merkeze yakala'yı kapatıp yüzeye tıklayın.";

// Logging has to come before the return, because the move leaves the text unspecified.
Failure refuse(AppStateRes& state, std::string text) {
    log_message(state, text, LogLevel::Warning);
    return fail(std::move(text));
}

void clear_clicks(AppStateRes& state) {
    state.distance_points.clear();
    state.distance_normals.clear();
}

}  // namespace

bool distance_window_shown(const AppStateRes& state) {
    return state.pick_mode == PickMode::Distance || !state.distance_points.empty();
}

std::vector<std::string> distance_point_lines(const AppStateRes& state) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < state.distance_points.size() && i < 2; ++i) {
        const Vec3 p = state.distance_points[i];
        lines.push_back(fmt::format("{}:  X{:9.3f}  Y{:9.3f}  Z{:9.3f}", i == 0 ? 'A' : 'B', p.x, p.y, p.z));
    }
    return lines;
}

std::optional<std::string> distance_pick_hint(const AppStateRes& state) {
    if (state.distance_points.size() >= 2) return std::nullopt;
    return fmt::format("» Modelde {} tıklayın.", state.distance_points.empty() ? "ilk noktayı (A)" : "ikinci noktayı (B)");
}

// The relation line comes from the click normals alone, so it can appear without a model. The face
// lines need the mesh, and the cylinder line needs a face under both points.
DistanceReadout distance_readout(Vec3 a, Vec3 b, const std::vector<Vec3>& normals, const LoadedMesh* mesh) {
    const Vec3 delta = b - a;
    DistanceReadout readout;
    readout.distance = fmt::format("Mesafe:  {:.4f} mm", length(delta));
    readout.delta = fmt::format("ΔX {:.3f}  ΔY {:.3f}  ΔZ {:.3f}", shown_component(delta.x), shown_component(delta.y),
                                shown_component(delta.z));
    readout.plane = fmt::format("XY düzleminde: {:.4f} mm", std::sqrt(delta.x * delta.x + delta.y * delta.y));
    if (std::optional<std::string> relation = surface_relation(normal_or_zero(normals, 0), normal_or_zero(normals, 1), delta)) {
        readout.analysis.push_back(std::move(*relation));
    }
    if (!mesh) return readout;
    const std::optional<std::uint32_t> face_a = face_under(*mesh, a);
    const std::optional<std::uint32_t> face_b = face_under(*mesh, b);
    if (face_a) readout.analysis.push_back(face_line('A', mesh->faces[*face_a]));
    if (face_b) readout.analysis.push_back(face_line('B', mesh->faces[*face_b]));
    if (face_a && face_b) {
        if (std::optional<std::string> relation = cylinder_relation(*mesh, *face_a, *face_b)) {
            readout.analysis.push_back(std::move(*relation));
        }
    }
    return readout;
}

// Heights 10.0004 and 10.0011 have the mean 10.00075, which becomes 10.001.
float distance_common_z(Vec3 a, Vec3 b) { return std::round((a.z + b.z) / 2.0f * 1000.0f) / 1000.0f; }

bool distance_heights_differ(Vec3 a, Vec3 b) { return std::fabs(a.z - b.z) > 0.0001f; }

std::string distance_height_note(Vec3 a, Vec3 b) {
    return fmt::format("A ve B farklı yükseklikte (ΔZ {:.3f}).", std::fabs(a.z - b.z));
}

// Each value equals its position in the array, and create_distance_branch uses the stored choice
// as an index. Keep the two in step when adding or reordering entries.
const std::array<DistanceDirection, 7>& distance_direction_choices() {
    static const std::array<DistanceDirection, 7> choices{{
        {0, "Oto", "Yüzey Normali", ""},
        {1, "-Z", "-Z (üstten)", "-Z"},
        {2, "+Z", "+Z (alttan)", "+Z"},
        {3, "-Y", "-Y (arkadan)", "-Y"},
        {4, "+Y", "+Y (önden)", "+Y"},
        {5, "-X", "-X (sağdan)", "-X"},
        {6, "+X", "+X (soldan)", "+X"},
    }};
    return choices;
}

void choose_distance_direction(AppStateRes& state, std::uint8_t value) {
    if (value < distance_direction_choices().size()) state.distance_dir_choice = value;
}

// Each list is tested on its own, as pop_back on an empty vector is undefined.
void undo_last_distance_point(AppStateRes& state) {
    if (!state.distance_points.empty()) state.distance_points.pop_back();
    if (!state.distance_normals.empty()) state.distance_normals.pop_back();
}

void clear_distance_points(AppStateRes& state) { clear_clicks(state); }

// The mode is reset only if it is still this tool's, so a pick mode chosen by another tool
// survives the closing.
void close_distance_tool(AppStateRes& state) {
    clear_clicks(state);
    if (state.pick_mode == PickMode::Distance) state.pick_mode = PickMode::Orbit;
}

// Unlike close_distance_tool this leaves the pick mode alone, so picking can start again at A.
bool escape_distance_tool(AppStateRes& state) {
    if (state.distance_points.empty()) return false;
    clear_clicks(state);
    return true;
}

Result<void> equalize_distance_z(AppStateRes& state, float z) {
    if (!std::isfinite(z)) return refuse(state, "Yükseklik geçersiz — sonlu bir sayı girin.");
    for (std::size_t i = 0; i < state.distance_points.size(); ++i) {
        Vec3& point = state.distance_points[i];
        const Vec3 level{point.x, point.y, z};
        if (!state.mesh) {
            point = level;
            continue;
        }
        // The reach is a fifth of the model's largest side, with that side held to at least 1 mm:
        // 100 mm gives 20 mm, 0.5 mm gives 0.2 mm.
        const float reach = std::max(model_largest_extent(*state.mesh), 1.0f) * 0.2f;
        // A click without a stored normal is seated along +Z. A stored zero normal gives no
        // direction to search in, so that click only changes its height.
        const Vec3 n = i < state.distance_normals.size() ? state.distance_normals[i] : Vec3{0, 0, 1};
        if (n == Vec3{}) {
            point = level;
            continue;
        }
        const std::optional<SurfaceSeat> seat = seat_on_surface(*state.mesh, level, normalized_or_zero(n), reach);
        // The seat's own position is stored, so the final z may differ from the one asked for.
        // With z at 5 and a reach of 20, a seat at 5.3 is taken, while one at 30 is dropped and
        // the point just moves to height 5.
        if (seat && std::fabs(seat->position.z - z) < reach) {
            point = seat->position;
            if (i < state.distance_normals.size()) state.distance_normals[i] = seat->normal;
        } else {
            point = level;
        }
    }
    return {};
}

// The first reason that applies is returned. Too few normals count as too few clicks, which lets
// create_distance_branch read entries 0 and 1 of both lists.
std::optional<std::string> check_distance_branch(const AppStateRes& state) {
    if (state.distance_points.size() < 2 || state.distance_normals.size() < 2) return "Önce modelde iki nokta tıklayın.";
    if (distance_points_off_surface(state)) return kOffSurface;
    if (!state.active_machine_record()) {
        return "Önce bir makine seçin — MAKİNE KÜTÜPHANESİ'nden makine tanımlayıp aktif edin. Dal yapısı (makine "
               "sıfırı adları, kod üretimi) kontrol ünitesine göre şekillenir.";
    }
    return std::nullopt;
}

// With fewer than two clicks the answer is false, so an incomplete pair doesn't bring up the
// surface warning.
bool distance_points_off_surface(const AppStateRes& state) {
    if (state.distance_points.size() < 2) return false;
    return !on_model_surface(state, state.distance_points[0]) || !on_model_surface(state, state.distance_points[1]);
}

// There are two kinds of success: an empty optional for automatic and a number for a typed
// distance. Callers must test the Result first and then the optional inside it.
Result<std::optional<float>> parse_distance_approach(std::string_view text) {
    const std::string_view trimmed = trim_unicode_space(text);
    if (trimmed.empty()) return std::optional<float>();
    const std::optional<float> value = parse_decimal_f32(trimmed);
    if (!value) return fail("Yaklaşma/uzaklaşma mesafesi geçersiz — sayı girin ya da boş bırakın.");
    // Below one unit of the NC words' three decimals the probe would start on the surface itself.
    if (!(*value >= kMinPathDistance)) {
        return fail("Yaklaşma/uzaklaşma mesafesi en az 0.001 mm olmalı — pozitif bir değer girin ya da boş bırakın.");
    }
    return value;
}

Result<std::uint64_t> create_distance_branch(AppStateRes& state) {
    if (std::optional<std::string> refusal = check_distance_branch(state)) return refuse(state, std::move(*refusal));
    const Result<std::optional<float>> approach = parse_distance_approach(state.distance_approach_text);
    if (!approach) return refuse(state, approach.error());
    const Vec3 a = state.distance_points[0];
    const Vec3 b = state.distance_points[1];
    const Vec3 normal_a = state.distance_normals[0];
    const Vec3 normal_b = state.distance_normals[1];
    // A fresh distance branch takes every probing direction, so only the clicks themselves and the
    // id counter can refuse the two points: both are settled before anything is made.
    if (!is_usable_pick(a, normal_a) || !is_usable_pick(b, normal_b)) {
        return refuse(state, "Mesafe dalı açılmadı: bir noktanın konumu ya da yüzey normali geçersiz — noktayı yeniden tıklayın.");
    }
    // create_branch needs the point names before the points exist, so the ids are worked out on a
    // copy and state.next_id stays as it is. The points added below must receive these same ids,
    // so nothing may take a point id in between.
    std::uint64_t counter = state.next_id;
    const std::optional<std::uint64_t> id_a = take_next_id(counter);
    const std::optional<std::uint64_t> id_b = take_next_id(counter);
    if (!id_a || !id_b) return refuse(state, "✗ Nokta eklenemedi: nokta numaraları tükendi.");

    // These lines overwrite whatever the new-branch window had chosen. They stand after the checks
    // so that a refusal there leaves those choices alone, and they must come before create_branch.
    // Dropping the frame keeps an earlier pick out of this branch.
    state.new_branch_purpose = "distance";
    state.new_branch_axis_mode = "3";
    state.new_branch_frame.reset();
    // Points from this index on are the ones added below; the later loop relies on new points
    // being appended.
    const std::size_t first_new = state.points.size();
    const std::uint64_t branch_id =
        create_branch(state, fmt::format("Point#{}", *id_a), fmt::format("Point#{}", *id_b));
    const bool added_a = add_point_from_pick(state, a, normal_a);
    const bool added_b = add_point_from_pick(state, b, normal_b);
    if (!added_a || !added_b) {
        roll_back_push(state);  // never leave a branch with one touch
        return refuse(state, "Noktalar dala eklenemedi.");
    }
    // The min keeps the index inside the table whatever the state holds. An empty dir_mode ("Oto")
    // leaves the direction the points were created with.
    const std::string_view dir_mode = distance_direction_choices()[std::min<std::size_t>(state.distance_dir_choice, 6)].dir_mode;
    for (std::size_t i = first_new; i < state.points.size(); ++i) {
        ProbePoint& p = state.points[i];
        if (!dir_mode.empty()) p.dir_mode = std::string(dir_mode);
        p.approach_dist = *approach;
        p.retract_dist = *approach;
    }
    // Clicks are dropped only on success, so after a refusal the user can correct the input and
    // try again. The message below uses the copies a and b.
    clear_clicks(state);
    log_message(state, fmt::format("📏 Mesafe dalı açıldı — iki gerçek dokunuş, nominal {:.3f} mm.", length(b - a)),
                LogLevel::Success);
    return branch_id;
}
