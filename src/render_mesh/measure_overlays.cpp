/*
 * Turns the picks, the measuring frame and the reference drawing of the state into gizmo lines,
 * and the first two also into text labels appended to the caller's list. Lines are drawn first in
 * world coordinates and need no camera. Labels follow only when the projection exists and gives a
 * position, so without one the lines still appear alone. The state is only read and nothing is
 * kept between calls, so each frame has to draw everything again.
 */
#include "render_mesh/measure_overlays.h"

#include "app/app_state.h"
#include "plan/active_frame.h"
#include "render_mesh/model_bounds.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

render::Vec3 r(const Vec3& v) { return to_render(v); }

} // namespace

void draw_dimension(const AppStateRes& state, render::Gizmos& gizmos, const ScreenProjection& project,
                    std::vector<OverlayLabel>& labels) {
    if (state.distance_points.size() < 2) return;
    const Vec3 a = state.distance_points[0], b = state.distance_points[1];
    const float d = length(b - a);
    // Written as a negated comparison so that a NaN distance is rejected too. Coincident picks
    // would give arrows without a direction.
    if (!(d >= 1e-6f)) return;
    const Vec3 m = (a + b) * 0.5f;
    // The tip is 8 % of the distance, capped at 3.2 mm: picks 10 mm apart get 0.8 mm tips, picks
    // 100 mm apart get 3.2 mm.
    const float tip = std::min(d, 40.0f) * 0.08f;
    gizmos.arrow(r(m), r(a), dimension_color).with_tip_length(tip);
    gizmos.arrow(r(m), r(b), dimension_color).with_tip_length(tip);
    // An empty projection tests false here; calling it would throw.
    if (!project) return;
    if (const auto p = project(m)) {
        labels.push_back({"dimension_label", fmt::format("{:.3f} mm", d), {p->x + 8.0f, p->y - 12.0f}, {10, 40, 90, 255}, true});
    }
}

void draw_frame_axes(const AppStateRes& state, render::Gizmos& gizmos, const ScreenProjection& project,
                     std::vector<OverlayLabel>& labels) {
    if (!state.selection) return;
    const std::optional<ActiveFrame> frame = resolve_active_frame(state);
    if (!frame) return;
    const std::optional<ModelBox> box = model_bounds(state);
    // 12 % of the model's largest extent but at least 5 mm: a 200 mm model gives 24 mm axes, a 20
    // mm model 5 mm instead of 2.4 mm.
    const float length = box ? std::max(0.12f * largest_extent(*box), 5.0f) : 30.0f;
    const float alpha = frame->rotation_output ? 1.0f : 0.45f;
    struct Axis {
        Vec3 dir;
        render::Color color;
        const char* name;
        std::array<std::uint8_t, 4> label_color;
    };
    const std::array<Axis, 3> axes{{{frame->x_axis, {0.9f, 0.15f, 0.15f, alpha}, "X'", {200, 30, 30, 255}},
                                    {frame->y_axis, {0.1f, 0.65f, 0.2f, alpha}, "Y'", {20, 140, 40, 255}},
                                    {frame->z_axis, {0.15f, 0.35f, 0.95f, alpha}, "Z'", {30, 70, 210, 255}}}};
    for (const Axis& axis : axes) {
        gizmos.arrow(r(frame->origin), r(frame->origin + axis.dir * length), axis.color).with_tip_length(0.15f * length);
    }
    if (!project) return;
    for (const Axis& axis : axes) {
        // The name sits 8 % beyond the arrow's end so that it does not cover the tip.
        if (const auto p = project(frame->origin + axis.dir * (1.08f * length))) {
            labels.push_back({std::string("frame_axis_lbl") + axis.name, axis.name, {p->x + 4.0f, p->y - 10.0f}, axis.label_color, false});
        }
    }
}

void draw_dxf(const AppStateRes& state, render::Gizmos& gizmos) {
    if (!state.dxf_drawing || !state.dxf_visible) return;
    const DxfDrawing& drawing = *state.dxf_drawing;
    const Vec3 offset = state.dxf_offset;
    // The box starts inside out, so the first point sets both corners. Until then its extents mean
    // nothing, which is why the flag is kept.
    Vec3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec3 hi = -lo;
    bool any = false;
    const auto grow = [&](const Vec3& p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        any = true;
    };
    for (const DxfSegment& s : drawing.segments) {
        gizmos.line(r(s[0] + offset), r(s[1] + offset), dxf_color);
        // The box is taken without the offset, since only its diagonal is used and a shift does
        // not change that.
        grow(s[0]);
        grow(s[1]);
    }
    for (const Vec3& p : drawing.points) grow(p);
    // Cross arms are 0.8 % of the box diagonal, which counts as at least 1 mm: a 500 mm diagonal
    // gives 4 mm arms, a lone point 0.008 mm. Circles do not grow the box, so a drawing of circles
    // alone gets the fixed 0.8 mm.
    const float size = any ? std::max(length(hi - lo), 1.0f) * 0.008f : 0.8f;
    const auto cross_at = [&](const Vec3& p) {
        const Vec3 c = p + offset;
        gizmos.line(r(c - Vec3{size, 0, 0}), r(c + Vec3{size, 0, 0}), dxf_color);
        gizmos.line(r(c - Vec3{0, size, 0}), r(c + Vec3{0, size, 0}), dxf_color);
    };
    for (const DxfCircle& c : drawing.circles) cross_at(c.centre);
    for (const Vec3& p : drawing.points) cross_at(p);
}
