/*
 * Formats a pick record as one fixed-order text line, with three decimals for model coordinates
 * and one for screen positions, so lines from different clicks can be compared label by label.
 */
#include "picking/pick_diagnostic.h"

#include <fmt/format.h>

namespace {

std::string v3(const Vec3& v) { return fmt::format("({:.3f},{:.3f},{:.3f})", v.x, v.y, v.z); }
std::string v2(const ScreenXY& p) { return fmt::format("({:.1f},{:.1f})", p.x, p.y); }
template <typename T, typename F>
std::string maybe(const std::optional<T>& value, F format) {
    // An absent value still prints a word, so its label never disappears and the line keeps one
    // layout.
    return value ? format(*value) : std::string("yok");
}

} // namespace

std::string pick_diagnostic_line(const PickDiagnostic& d) {
    return fmt::format(
        "[VX-PICK] imlec={} isaretci={} os_imlec={} pencere={}x{} olcek={:.2f} kamera_poz={} kamera_ileri={} azim={:.1f} "
        "elev={:.1f} dist={:.2f} pan={} orto={} isin_o={} isin_d={} isabet={} geri={}\n",
        v2(d.click), v2(d.pointer), maybe(d.os_cursor, v2), d.window_width, d.window_height, d.scale, v3(d.camera_position),
        v3(d.camera_forward), d.azimuth, d.elevation, d.distance, v3(d.pan), d.ortho ? "evet" : "hayir", v3(d.ray_origin),
        v3(d.ray_direction), maybe(d.hit, v3), maybe(d.hit_on_screen, v2));
}
