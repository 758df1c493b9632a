/*
 * Builds the card of the selected plan item as titled sections of formatted rows. The selection's
 * kind and id pick one record, a builder for that kind turns it into sections, and a missing
 * record or unknown kind ends as no card at all. Builders of features that own points end with the
 * shared points section, sometimes with extra rows slipped in after its count. When the state
 * resolves to an active frame, a working plane section is added last. The camera turn at the end
 * uses only its own arguments.
 */
#include "plan_ops/selection_details.h"

#include "app/app_state.h"
#include "plan/active_frame.h"
#include "plan/path_geometry.h"
#include "plan/plan_lookup.h"
#include "plan/point_numbers.h"
#include "plan/wcs_branch_rules.h"
#include "project/features.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegPerRad = 57.29578f;
constexpr float kRadPerDeg = 0.017453292f;
constexpr const char* kDash = "—";

std::string xyz(float x, float y, float z) { return fmt::format("X{:.3f} Y{:.3f} Z{:.3f}", x, y, z); }
std::string xyz(const Float3& v) { return xyz(v[0], v[1], v[2]); }
std::string xyz(const Vec3Xyz& v) { return xyz(v.x, v.y, v.z); }
std::string xyz(Vec3 v) { return xyz(v.x, v.y, v.z); }
// Takes the stored radius and doubles it for display, so a radius of 4 reads "Ø 8.000 mm".
std::string diameter(float radius) { return fmt::format("Ø {:.3f} mm", 2.0f * radius); }

// Linear search that returns a pointer into the list itself, or null when no item has the id. The
// pointer holds only while the list is left unchanged, which is enough here because the state is
// const.
template <typename List>
const auto* first_with_id(const List& list, std::uint64_t id) {
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& item) { return item.id == id; });
    return found == list.end() ? nullptr : &*found;
}

// Inserts rows right after the first row ("Sayı") of the points section.
PropertySection with_rows_after_count(PropertySection section, std::vector<PropertyRow> rows) {
    // The offset is 1 for a filled section, so the new rows land between the count and the branch
    // row. For an empty section min gives 0 and the insertion falls on end() instead of past it.
    section.rows.insert(section.rows.begin() + std::min<std::ptrdiff_t>(1, std::ssize(section.rows)), rows.begin(), rows.end());
    return section;
}

// Ring card. Rows for optional values are added only when the ring has them, so a missing row
// means "not set" and not zero.
SelectionDetails circle_details(const AppStateRes& s, const CircleFeature& c) {
    SelectionDetails d{c.name, c.is_inner ? "circle_in" : "circle_out", {}};
    PropertySection geometry{"GEOMETRİ", {}};
    geometry.rows.push_back({diameter(c.radius), "Çap", "Halkanın nominal çapı; ölçülen çap raporda bununla karşılaştırılır."});
    geometry.rows.push_back({c.is_inner ? "delik (iç)" : "pim (dış)", "Tür", "İç: prob merkezden duvara gider; dış: dışarıdan yaklaşır."});
    geometry.rows.push_back({xyz(c.center), "Merkez", "Halka merkezi (ölçüm yüksekliğinde)."});
    geometry.rows.push_back({xyz(c.normal), "Halka normali", "Halka düzleminin normali; 3 eksen dalda Z (yatay halka)."});
    if (c.angle_step) {
        geometry.rows.push_back({fmt::format("{:.1f}°", *c.angle_step), "Açı artışı", "Noktalar arası açı; tam halka yerine yay ölçümü için."});
    }
    // Compared against a small threshold, not zero, so a rounding residue gives no row. The sign
    // is printed for both directions: 0.2 reads "+0.20 mm", -0.2 reads "-0.20 mm".
    if (std::fabs(c.allowance) > 1e-6f) {
        geometry.rows.push_back({fmt::format("{:+.2f} mm", c.allowance), "Pay", "Beklenen stok payı; temas noktası bu kadar kaydırılır."});
    }
    if (c.depth_from_edge) {
        geometry.rows.push_back({fmt::format("{:.2f} mm (ağızdan)", *c.depth_from_edge), "Derinlik",
                                 "Ölçüm yüksekliği delik ağzından / pim tepesinden ölçülür."});
    }
    d.sections.push_back(std::move(geometry));
    // The resulting row order is count, start angle, contact angles, branch.
    d.sections.push_back(with_rows_after_count(
        points_section(c.point_ids, s.points, s.groups),
        {{fmt::format("{:.0f}°", c.start_angle), "Başlangıç açısı", "İlk noktanın halka üzerindeki açısı."},
         {ring_contact_angles_text(c), "Temas açıları",
          "Deliğin/pimin çevresinde dokunulan yerler (halka düzleminde). Tabla ya da kafa açısı DEĞİLDİR."}}));
    return d;
}

// Shares the ring's icon keys; the "OTO-TANI" mark in the kind row is what tells a recognised
// cylinder from a ring on the card.
SelectionDetails cylinder_details(const AppStateRes& s, const CylinderFeature& c) {
    SelectionDetails d{c.name, c.is_inner ? "circle_in" : "circle_out", {}};
    PropertySection geometry{"GEOMETRİ", {}};
    geometry.rows.push_back({diameter(c.radius), "Çap", "CAD/yüzeyden tanınan silindir çapı."});
    geometry.rows.push_back({c.is_inner ? "delik (iç) · OTO-TANI" : "pim (dış) · OTO-TANI", "Tür", "Otomatik tanınan silindir; iç ya da dış."});
    geometry.rows.push_back({xyz(c.axis_point), "Eksen noktası", "Silindir ekseni üzerindeki referans nokta."});
    geometry.rows.push_back({xyz(c.axis_dir), "Eksen yönü", "Silindirin gerçek eksen doğrultusu."});
    // Only a wall with a stored sweep gets the arc row; without one the card says nothing about
    // the arc.
    if (c.sweep_deg) {
        geometry.rows.push_back({fmt::format("{:.0f}° (kısmi)", *c.sweep_deg), "Yay", "Yüz tam duvar değil; noktalar yalnız bu yayın içine konur."});
    }
    d.sections.push_back(std::move(geometry));
    d.sections.push_back(points_section(c.point_ids, s.points, s.groups));
    return d;
}

SelectionDetails sphere_details(const AppStateRes& s, const SphereFeature& c) {
    SelectionDetails d{c.name, "sphere", {}};
    d.sections.push_back({"GEOMETRİ",
                          {{diameter(c.radius), "Çap", "Tanınan kürenin çapı."},
                           {xyz(c.center), "Merkez", "Küre merkezi; noktalar kutup + 45° halkasına konur."}}});
    d.sections.push_back(points_section(c.point_ids, s.points, s.groups));
    return d;
}

SelectionDetails plane_details(const AppStateRes& s, const PlaneFeature& p) {
    SelectionDetails d{p.name, "plane", {}};
    d.sections.push_back({"GEOMETRİ",
                          {{xyz(p.point), "Nokta", "Düzlem üzerindeki referans nokta."},
                           {xyz(p.normal), "Normal", "Düzlemin dışa bakan normali; yaklaşma bu doğrultuda."}}});
    d.sections.push_back(points_section(p.point_ids, s.points, s.groups));
    return d;
}

// Turns the axis, stored as one code point, into the UTF-8 bytes a std::string row needs. 'X'
// (0x58) is below 0x80 and stays one byte; U+00D8 takes the two-byte form, 0xC0 | 3 = 0xC3
// followed by 0x80 | 0x18 = 0x98.
std::string axis_letter(char32_t axis) {
    if (axis < 0x80) return std::string(1, static_cast<char>(axis));
    std::string out;  // UTF-8 of one code point
    if (axis < 0x800) {
        out += static_cast<char>(0xC0 | (axis >> 6));
    } else if (axis < 0x10000) {
        // Three-byte form: the top four bits go into the lead byte and the middle six into the
        // next one.
        out += static_cast<char>(0xE0 | (axis >> 12));
        out += static_cast<char>(0x80 | ((axis >> 6) & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (axis >> 18));
        out += static_cast<char>(0x80 | ((axis >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((axis >> 6) & 0x3F));
    }
    // The low six bits close every multi-byte form, so the branches above append only the bytes
    // that come before this one.
    out += static_cast<char>(0x80 | (axis & 0x3F));
    return out;
}

SelectionDetails width_details(const AppStateRes& s, const WidthFeature& w) {
    SelectionDetails d{w.name, "width", {}};
    d.sections.push_back({"GEOMETRİ",
                          {{axis_letter(w.axis), "Eksen", "Genişliğin ölçüldüğü eksen (iki duvar bu eksende karşılıklı)."},
                           {fmt::format("{:.3f} mm · {}", w.size, w.is_inner ? "iç" : "dış"), "Genişlik",
                            "Duvarlar arası nominal mesafe; iç = kanal/cep, dış = kanat/blok."},
                           {xyz(w.center), "Merkez", "İki duvarın ortası, ölçüm yüksekliğinde."}}});
    // Points per wall and spacing go after the total count, which covers both walls together.
    d.sections.push_back(with_rows_after_count(
        points_section(w.point_ids, s.points, s.groups),
        {{fmt::format("{} · aralık {:.1f} mm", w.per_wall, w.spacing), "Duvar başına",
          "Her duvara konan nokta sayısı ve duvar boyunca aralık."}}));
    return d;
}

// A point without a branch and a branch id that matches no group both give the dash, so a stale id
// never breaks the card.
std::string branch_name_or_dash(const std::vector<PointGroup>& groups, std::optional<std::uint64_t> id) {
    if (!id) return kDash;
    const PointGroup* g = first_branch(groups, *id);
    return g ? g->name : kDash;
}

// The approach or retract distance the point's path really uses, with " (elle)" when typed in.
std::string point_distance(float distance, const std::optional<float>& typed) {
    // The typed value decides only the suffix; the number printed is the resolved distance handed
    // in. With 5 mm resolved and a typed value present the row reads "5.0 mm (elle)".
    return fmt::format("{:.1f} mm{}", distance, typed ? " (elle)" : "");
}

// Point card. The title is the point's number within the numbering of the whole plan, not its id,
// so it has to be worked out from the full state.
SelectionDetails point_details(const AppStateRes& s, const ProbePoint& p) {
    SelectionDetails d{point_number_text(plan_point_numbers(s), p.id), "point", {}};
    // Goes into both the approach and the retreat calculation below, so a change of this one
    // parameter can move both rows.
    const float approach = s.params.approach;
    d.sections.push_back({"KONUM",
                          {{xyz(p.pos), "Konum", "Nominal temas noktası (model koordinatı); prob bu noktaya dokunur."},
                           {xyz(p.normal), "Normal", "Tıklanan yüzeyin dışa bakan normali; Oto yaklaşma yönü bundan türetilir."},
                           {branch_name_or_dash(s.groups, p.branch_id), "Dal", "Noktanın ait olduğu dal.", true}}});
    // The stored mode "normal" is shown as automatic; another mode string is shown exactly as
    // stored.
    d.sections.push_back(
        {"YAKLAŞMA",
         {{p.dir_mode == "normal" ? "Oto (normal)" : p.dir_mode, "Yön",
           "Probun temasa geliş yönü; Oto = yüzey normali, ya da sabit bir eksen."},
          {point_distance(approach_distance(p, approach), p.approach_dist), "Mesafe",
           "Yaklaşma noktası ile temas arasındaki yol; delik noktalarında Oto = merkezden."},
          {p.approach_pos ? xyz(*p.approach_pos) : "Oto", "Nokta",
           "Yaklaşma noktasının açık koordinatı; Oto ise yön × mesafeden hesaplanır."}}});
    // The "eksenel" mark needs an exit axis as well as the flag; with the flag alone the row stays
    // a dash.
    std::string exit_axis = kDash;
    if (p.exit_axis) exit_axis = xyz(*p.exit_axis) + (p.axial_safe ? " · eksenel" : "");
    d.sections.push_back(
        {"UZAKLAŞMA",
         {{p.retract_dir_mode == "normal" ? "Oto" : p.retract_dir_mode, "Yön", "Temastan sonra geri çekilme yönü; Oto = yaklaşmanın tersi."},
          {point_distance(retreat_distance(p, approach), p.retract_dist), "Mesafe",
           "Geri çekilme yolu; sonra güvenli Z'ye ya da çıkış ekseni boyunca devam edilir."},
          {exit_axis, "Çıkış ekseni", "Delik/5 eksen dallarında parçadan çıkış doğrultusu (ışınla doğrulanmış)."}}});
    // Being in either collision list is enough, and a point in both still gets a single warning
    // section.
    const auto colliding = [&](const std::vector<std::uint64_t>& ids) { return std::find(ids.begin(), ids.end(), p.id) != ids.end(); };
    if (colliding(s.collision_point_ids) || colliding(s.sim_collision_point_ids)) {
        d.sections.push_back({"DURUM",
                              {{"⚠ Simülasyonda çarpışma", "",
                                "Simülasyon bu noktaya giderken parçaya temas tespit etti; yaklaşma/uzaklaşmayı düzenleyin."}}});
    }
    return d;
}

// Branch card. The icon and word fall back to "measure" for a purpose that is neither "wcs" nor
// "distance", but the report section further down asks for exactly "measure"; an unknown purpose
// therefore shows only the definition section.
SelectionDetails branch_details(const AppStateRes& s, const PointGroup& g) {
    const std::string icon = g.purpose == "wcs" ? "branch_wcs" : g.purpose == "distance" ? "branch_distance" : "branch_measure";
    const std::string word = g.purpose == "wcs" ? "WCS belirleme" : g.purpose == "distance" ? "Mesafe" : "Ölçme";
    SelectionDetails d{g.name, icon, {}};
    // Counted from the points' own branch ids, so the number follows the plan at the moment of the
    // call. Points without a branch hold no value and match no group.
    const auto count = std::count_if(s.points.begin(), s.points.end(), [&](const ProbePoint& p) { return p.branch_id == g.id; });
    const bool active = s.active_group == g.id;
    // The axis mode joins the purpose only when it is set: mode "5" on a measuring branch reads
    // "Ölçme · 5 eksen", an empty mode just "Ölçme".
    d.sections.push_back(
        {"TANIM",
         {{g.axis_mode.empty() ? word : fmt::format("{} · {} eksen", word, g.axis_mode), "Amaç",
           "Dalın amacı kod çıkışını belirler: ölçüm/rapor, sıfır yazımı ya da mesafe."},
          {fmt::format("{}{}", count, active ? " · AKTİF dal" : ""), "Nokta", "Daldaki nokta sayısı; aktif dala yeni noktalar eklenir."}}});
    if (g.purpose == "distance") {
        // Until a nominal distance is stored, a distance branch has no distance section.
        if (g.distance_value) {
            d.sections.push_back({"MESAFE",
                                  {{fmt::format("{:.3f} mm", *g.distance_value), "Nominal",
                                    "CAD'den hesaplanan nominal mesafe; makinede gerçek dokunuştan tekrar hesaplanır."}}});
        }
    } else if (g.purpose == "measure") {
        d.sections.push_back({"RAPOR",
                              {{g.report_enabled ? "açık" : "kapalı", "Rapor",
                                "Bu dalın noktaları için rapor satırı yazılır (makine rapor anahtarı da açık olmalı)."}}});
    } else if (g.purpose == "wcs") {
        d.sections.push_back({"WCS",
                              {{g.wcs_register, "Kayıt", "Yazılacak sıfır kaydı (G54..G59 / PN1..PN6)."},
                               {std::string(wcs_method_label(g.wcs_method)), "Yöntem",
                                "Kullanılan araçtan türetilir: nokta, köşe, delik/pim merkezi, genişlik."},
                               {g.wcs_axes, "Eksenler", "Hangi eksenlerin sıfırı yazılır."}}});
    }
    return d;
}

// The kind number chooses the list that is searched: 0 points, 1 rings, 2 cylinders, 3 spheres, 4
// planes, 5 widths, 6 branches. An id is looked up in that list alone, so equal ids of different
// kinds cannot be confused. Renumbering the selection kinds means changing these cases too.
std::optional<SelectionDetails> item_details(const AppStateRes& s, const Selection& sel) {
    switch (sel.kind) {
    case 0:
        if (const ProbePoint* p = first_point(s.points, sel.id)) return point_details(s, *p);
        return std::nullopt;
    case 1:
        if (const auto* c = first_with_id(s.circles, sel.id)) return circle_details(s, *c);
        return std::nullopt;
    case 2:
        if (const auto* c = first_with_id(s.cylinders, sel.id)) return cylinder_details(s, *c);
        return std::nullopt;
    case 3:
        if (const auto* c = first_with_id(s.spheres, sel.id)) return sphere_details(s, *c);
        return std::nullopt;
    case 4:
        if (const auto* p = first_with_id(s.planes, sel.id)) return plane_details(s, *p);
        return std::nullopt;
    case 5:
        if (const auto* w = first_with_id(s.widths, sel.id)) return width_details(s, *w);
        return std::nullopt;
    case 6:
        if (const PointGroup* g = first_branch(s.groups, sel.id)) return branch_details(s, *g);
        return std::nullopt;
    default: return std::nullopt;
    }
}

// Describes the frame already resolved by the caller. Without an active machine the control unit
// is passed as null and the angles take the plain "ROT" form.
PropertySection working_plane_section(const AppStateRes& s, const ActiveFrame& frame) {
    const Machine* machine = s.active_machine_record();
    std::string code;
    // The order of the tests matters: with rotation output off, the TCP flag has no effect on the
    // text. Only a rotated, non-TCP frame names the configured frame mode.
    if (!frame.rotation_output) {
        code = "Kapalı — koda düzlem çevirme yazılmaz";
    } else if (frame.tcp) {
        code = "TCP — koordinatlar dünyada kalır";
    } else {
        code = fmt::format("{} — koordinatlar yerel", s.params.frame_mode);
    }
    return {"ÇALIŞMA DÜZLEMİ",
            {{frame.branch_frame ? "dalın işaretlenen frame'i" : "delik ekseni (otomatik)", "Kaynak",
              "Yerel çerçevenin nereden geldiği: 5 eksen dalda elle işaretlenen düzlem, yoksa deliğin kendi ekseni."},
             {xyz(frame.origin), "Pivot", "Yerel çerçevenin orijini (dünya koordinatı)."},
             {xyz(frame.x_axis), "Yerel X", "Yerel X ekseninin dünyadaki yönü; kontrol tipine göre belirlenir."},
             {xyz(frame.z_axis), "Yerel Z", "Yerel Z = prob ekseni; düzlemin normali."},
             {plane_angles_text(machine ? &machine->control_unit : nullptr, frame.angle_a, frame.angle_b), "Düzlem açıları",
              "Koda yazılan KOORDİNAT dönüşümü açıları (kontrolün kendi sırasıyla)."},
             {"hesaplanmaz", "Makine döner eksenleri",
              "Gerçek A/B/C konumu makinenin kafa/tabla kinematiğine bağlıdır; kontrol düzlem çevirme komutundan kendisi çözer."},
             {code, "Kod", "Döndürme çıkış modu (+ Yeni Dal » 5 Eksen)."}}};
}

}  // namespace

// The branch is read from the first id alone. If that point no longer exists the row is a dash,
// even when later ids in the list still have a branch.
PropertySection points_section(const std::vector<std::uint64_t>& point_ids, const std::vector<ProbePoint>& points,
                               const std::vector<PointGroup>& groups) {
    std::string branch = kDash;
    if (!point_ids.empty()) {
        if (const ProbePoint* first = first_point(points, point_ids.front())) branch = branch_name_or_dash(groups, first->branch_id);
    }
    return {"NOKTALAR",
            {{std::to_string(point_ids.size()), "Sayı", "Bu özelliğe bağlı ölçüm noktası sayısı; her biri ayrı bir dokunuştur."},
             {branch, "Dal", "Noktaların ait olduğu dal; kod bu dalın amacına göre üretilir.", true}}};
}

std::string ring_contact_angles_text(const CircleFeature& ring) {
    std::string text;
    // The separator is added only once text is present, so nothing leads or trails: 0 and 90 give
    // "0° · 90°", and a ring without angles gives an empty string. Rounding follows the reduction,
    // so 359.7 is written "360°".
    for (const float a : ring_contact_angles(ring)) {
        text += (text.empty() ? "" : " · ") + fmt::format("{:.0f}°", display_angle_deg(a));
    }
    return text;
}

// The "fanuc" and "heidenhain" forms describe the same tilted normal, (sin b, -sin a · cos b, cos
// a · cos b), which is Z turned by b about Y and then by a about X. Only this direction is carried
// over; the turn about the normal is left at the fixed K0 or SPC0. A change of sign or order in
// one form must be checked against this vector.
std::string plane_angles_text(const std::string* control_unit, float a_deg, float b_deg) {
    const float a = a_deg * kRadPerDeg;
    const float b = b_deg * kRadPerDeg;
    if (control_unit && *control_unit == "fanuc") {
        // J is the tilt of the normal from Z. The clamp keeps the argument within the domain of
        // acos, which returns NaN outside it.
        const float j = std::acos(std::clamp(std::cos(a) * std::cos(b), -1.0f, 1.0f));
        const float i = std::fabs(std::sin(j)) < 1e-6f ? 0.0f : std::atan2(std::sin(b), std::sin(a) * std::cos(b));
        return fmt::format("G68.2 I{:.2f} J{:.2f} K0", i * kDegPerRad, j * kDegPerRad);
    }
    if (control_unit && *control_unit == "heidenhain") {
        // SPA alone fixes the Y part of the normal; SPB then shares the rest between X and Z. For
        // a = 0, b = 30 this gives SPA 0 and SPB 30.
        const float spa = std::asin(std::clamp(std::sin(a) * std::cos(b), -1.0f, 1.0f));
        // At SPA = ±90 the normal lies along Y and a turn about Y no longer moves it, so SPB is
        // set to 0.
        const float spb = std::fabs(std::cos(spa)) < 1e-6f ? 0.0f : std::atan2(std::sin(b), std::cos(a) * std::cos(b));
        return fmt::format("PLANE SPATIAL SPA{:.2f} SPB{:.2f} SPC0", spa * kDegPerRad, spb * kDegPerRad);
    }
    // Also reached with a null control unit; the angles go out in degrees as received.
    return fmt::format("ROT X{:.2f} Y{:.2f} Z0", a_deg, b_deg);
}

// Entry point of the card. The frame is resolved only after an item was found, so a stale
// selection never yields a card that holds just the working plane.
std::optional<SelectionDetails> feature_editor(const AppStateRes& state) {
    if (!state.selection) return std::nullopt;
    std::optional<SelectionDetails> details = item_details(state, *state.selection);
    if (!details) return std::nullopt;
    if (const std::optional<ActiveFrame> frame = resolve_active_frame(state)) {
        details->sections.push_back(working_plane_section(state, *frame));
    }
    return details;
}

// The returned yaw is the current yaw plus the shorter difference and is deliberately not wrapped.
// From 350 to a target of 10 the result is 370, a turn of +20; returning 10 would send the camera
// 340 degrees back.
ViewTurn face_view_turn(float normal_x, float normal_y, float normal_z, float current_yaw_deg) {
    const Vec3 n = normalized_or_zero({normal_x, normal_y, normal_z});
    // These angles remain when the normal has no length and so gives no direction to look from.
    float yaw = -60.0f;
    float pitch = 22.0f;
    if (!(dot(n, n) < 1e-6f)) {
        // The inner clamp protects asin from rounding beyond ±1, the outer one holds the pitch
        // short of vertical. A normal of (0, 0, 1) gives pitch 89.9, and yaw 0 from atan2(0, 0).
        pitch = std::clamp(std::asin(std::clamp(n.z, -1.0f, 1.0f)) * kDegPerRad, -89.9f, 89.9f);
        yaw = std::atan2(n.y, n.x) * kDegPerRad;
    }
    // fmod keeps the sign and stays within ±360, so a single correction brings the difference into
    // -180…180.
    float d = std::fmod(yaw - current_yaw_deg, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return {current_yaw_deg + d, pitch};
}
