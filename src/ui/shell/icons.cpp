/*
 * Draws the toolbar icons as vector shapes into an ImGui draw list. A numeric code selects an
 * icon, which is composed from the shape methods of one painter class, with sizes mostly given as
 * fractions of the scale s so that the icon grows with it. Solid-looking parts go through a small
 * isometric projection that turns scene coordinates into screen points. There is no depth test:
 * whatever is drawn later covers what was drawn before, so the order of calls decides what appears
 * in front.
 */
#include "ui/shell/icons.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Channels run from 0 to 255, and a colour given with three numbers is opaque.
struct Rgba {
    int r, g, b, a = 255;
};

constexpr Rgba blue{46, 123, 214}, red{222, 56, 56}, dark_red{122, 31, 31}, orange{240, 138, 36}, grey{150, 158, 170},
    dark_grey{62, 70, 82}, light_grey{192, 197, 204}, dark_blue{25, 68, 118}, white{255, 255, 255};

ImU32 col(Rgba c) { return IM_COL32(c.r, c.g, c.b, c.a); }
int clamp255(double v) { return static_cast<int>(std::clamp(std::round(v), 0.0, 255.0)); }
// Moves each channel the fraction f of the way to 255, so 0 keeps the colour and 1 gives white;
// the result is always opaque. For blue and f = 0.35, 46 becomes 46 + 209 × 0.35 = 119.15, rounded
// to 119, and the whole colour is {119, 169, 228}.
Rgba lighten(Rgba c, double f) {
    return {clamp255(c.r + (255 - c.r) * f), clamp255(c.g + (255 - c.g) * f), clamp255(c.b + (255 - c.b) * f), 255};
}
// Scales each channel by 1 − f and drops any transparency. Blue with f = 0.45 gives {25, 68, 118},
// the same value as dark_blue.
Rgba darken(Rgba c, double f) { return {clamp255(c.r * (1 - f)), clamp255(c.g * (1 - f)), clamp255(c.b * (1 - f)), 255}; }

constexpr double pi = 3.14159265358979323846;

// The little isometric scene of the measuring-tool icons.
struct Iso {
    // Screen position of the scene's origin, and the pixels per scene unit.
    float ox, oy, k;
    // Screen y grows downwards, so x runs to the lower right, y to the lower left and z straight
    // up. With k = 10, one unit along x moves the point by (8.66, 5), one along y by (−8.66, 5)
    // and one along z by (0, −10).
    [[nodiscard]] ImVec2 at(float x, float y, float z) const {
        return {ox + (x - y) * 0.866f * k, oy + ((x + y) * 0.5f - z) * k};
    }
};

// Places the origin so that the slab sits low in the icon. The slab's middle (1.1, 1.1, 0.25)
// projects to 0.85 k below the origin, so taking 0.85 k away leaves it 0.35 s below the icon's
// centre, with room above for what stands on it.
Iso iso_for(float cx, float cy, float s) {
    const float k = 0.62f * s;
    return {cx, cy + 0.35f * s - 0.85f * k, k};
}

// Holds only a reference to the draw list, so the list must outlive the painter. Coordinates are
// passed to the list as they come, in its own screen space.
class Painter {
public:
    explicit Painter(ImDrawList& d) : d_(d) {}

    // The points must form a convex shape, because the ImGui fill is made for convex polygons
    // only. The closing point is not repeated, since the outline joins the last point to the
    // first.
    void polygon(const std::vector<ImVec2>& pts, Rgba fill, std::optional<Rgba> outline = {}, float width = 0.8f) {
        d_.AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), col(fill));
        if (outline) d_.AddPolyline(pts.data(), static_cast<int>(pts.size()), col(*outline), ImDrawFlags_Closed, width);
    }
    void outline(const std::vector<ImVec2>& pts, Rgba c, float width) {
        d_.AddPolyline(pts.data(), static_cast<int>(pts.size()), col(c), ImDrawFlags_Closed, width);
    }
    void polyline(const std::vector<ImVec2>& pts, Rgba c, float width) {
        d_.AddPolyline(pts.data(), static_cast<int>(pts.size()), col(c), ImDrawFlags_None, width);
    }
    void line(ImVec2 a, ImVec2 b, Rgba c, float width) { d_.AddLine(a, b, col(c), width); }
    void disc(ImVec2 p, float r, Rgba c) { d_.AddCircleFilled(p, r, col(c), 24); }
    void ring(ImVec2 p, float r, Rgba c, float width) { d_.AddCircle(p, r, col(c), 24, width); }
    void rect(ImVec2 a, ImVec2 b, Rgba c, float rounding = 0.0f) { d_.AddRectFilled(a, b, col(c), rounding); }
    void triangle(ImVec2 a, ImVec2 b, ImVec2 c, Rgba colour) { d_.AddTriangleFilled(a, b, c, col(colour)); }

    // Block 2: three visible faces of an isometric box.
    void block(const Iso& iso, float x0, float y0, float z0, float x1, float y1, float z1, Rgba c) {
        // Only the faces turned to the viewer are drawn: the top, the y1 side at the lower left
        // and the x1 side at the lower right. This needs x0 < x1, y0 < y1 and z0 < z1. The light
        // top and the darker x1 side give the box its depth.
        const Rgba edge = darken(c, 0.45);
        polygon({iso.at(x0, y0, z1), iso.at(x1, y0, z1), iso.at(x1, y1, z1), iso.at(x0, y1, z1)}, lighten(c, 0.35), edge);
        polygon({iso.at(x0, y1, z0), iso.at(x1, y1, z0), iso.at(x1, y1, z1), iso.at(x0, y1, z1)}, c, edge);
        polygon({iso.at(x1, y0, z0), iso.at(x1, y1, z0), iso.at(x1, y1, z1), iso.at(x1, y0, z1)}, darken(c, 0.25), edge);
    }
    // The top lies at z = 0.5 with its middle at (1.1, 1.1); the measuring icons use these numbers
    // to place things on it.
    void slab(const Iso& iso) { block(iso, 0, 0, 0, 2.2f, 2.2f, 0.5f, blue); }
    void touch_dot(ImVec2 p, float r) {
        disc(p, r, red);
        ring(p, r, dark_red, 0.7f);
    }
    void marker_dot(ImVec2 p, float r, Rgba c) {
        disc(p, r, c);
        ring(p, r, darken(c, 0.45), 0.7f);
    }
    // Block 6.
    void arrow(ImVec2 a, ImVec2 b, float w, Rgba c) {
        // The tip lands exactly on b. The head is 2.2 w long and 2.6 w wide, and the shaft of
        // width w fills the rest: with w = 2 and a distance of 10, the shaft is 5.6 long. The
        // distance should exceed 2.2 w, otherwise the neck falls behind a.
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float len = std::sqrt(dx * dx + dy * dy);
        // Equal end points have no direction, and dividing by the zero length would spoil every
        // coordinate below.
        if (!(len > 0.0f)) return;
        const float ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
        const ImVec2 neck{b.x - ux * 2.2f * w, b.y - uy * 2.2f * w};
        polygon({{a.x + nx * w / 2, a.y + ny * w / 2}, {neck.x + nx * w / 2, neck.y + ny * w / 2},
                 {neck.x - nx * w / 2, neck.y - ny * w / 2}, {a.x - nx * w / 2, a.y - ny * w / 2}}, c);
        triangle({neck.x + nx * 1.3f * w, neck.y + ny * 1.3f * w}, b, {neck.x - nx * 1.3f * w, neck.y - ny * 1.3f * w}, c);
    }
    // Block 7.
    static std::vector<ImVec2> iso_circle(const Iso& iso, float xc, float yc, float r, float z) {
        // Takes 24 points in steps of 15°, from 0° to 345°, on a level circle, which the
        // projection turns into an ellipse. The first point is not repeated at the end because the
        // polygon calls close the ring themselves.
        std::vector<ImVec2> pts;
        for (int i = 0; i < 24; ++i) {
            const double a = 15.0 * i * pi / 180.0;
            pts.push_back(iso.at(xc + r * static_cast<float>(std::cos(a)), yc + r * static_cast<float>(std::sin(a)), z));
        }
        return pts;
    }
    // Block 8.
    void iso_cylinder(const Iso& iso, float xc, float yc, float r, float z) {
        // The foot is fixed at z = 0.5, the top of the slab, so z is the height of the upper face
        // and not the cylinder's own height.
        const auto bottom = iso_circle(iso, xc, yc, r, 0.5f);
        const auto top = iso_circle(iso, xc, yc, r, z);
        // Finds the outermost points of the ellipse, where the straight sides start. They fall at
        // 135° (index 9) and 315° (index 21). The same indexes serve the top ring, because it has
        // the same angles and is only shifted upwards.
        std::size_t left = 0, right = 0;
        for (std::size_t i = 1; i < bottom.size(); ++i) {
            if (bottom[i].x < bottom[left].x) left = i;
            if (bottom[i].x > bottom[right].x) right = i;
        }
        const Rgba side{37, 98, 171}, cap{119, 169, 228};
        polygon(bottom, side, dark_blue);
        // Covers the far half of the foot's outline, so only its near curve stays visible. The
        // outline has the fill's colour, and the dark edges are then drawn at the left and right
        // alone.
        polygon({bottom[left], bottom[right], top[right], top[left]}, side, side);
        line(bottom[left], top[left], dark_blue, 0.8f);
        line(bottom[right], top[right], dark_blue, 0.8f);
        // Goes last so that the whole upper ellipse lies over the side.
        polygon(top, cap, dark_blue);
    }
    // Block 9.
    void probe(float bx, float by, float d, float length) {
        // The point (bx, by) is the centre of the ball and d its radius. The stem starts at the
        // ball's upper edge and ends length above the centre, where the holder drawn next overlaps
        // it by 0.2 d.
        line({bx, by - d}, {bx, by - length}, grey, 0.7f * d);
        rect({bx - 1.1f * d, by - 0.6f * d - length - 0.8f * d}, {bx + 1.1f * d, by - 0.6f * d - length + 0.8f * d}, dark_grey, 1.5f);
        disc({bx, by}, d, red);
        ring({bx, by}, d, {133, 34, 34}, 0.8f);
        disc({bx - 0.35f * d, by - 0.35f * d}, 0.32f * d, {242, 175, 175});
    }
    // Block 10.
    void magnifier(float gx, float gy, float g) {
        // The handle starts at 0.7 g on both axes, about 0.99 g from the centre, which is just at
        // the rim. The ring drawn later covers the joint.
        line({gx + 0.7f * g, gy + 0.7f * g}, {gx + 1.6f * g, gy + 1.6f * g}, dark_grey, 0.55f * g);
        // An alpha of 210 lets what was drawn before show faintly through the glass.
        disc({gx, gy}, g, {137, 188, 225, 210});
        ring({gx, gy}, g, dark_grey, 0.32f * g);
        disc({gx - 0.35f * g, gy - 0.35f * g}, 0.22f * g, {229, 229, 229, 200});
    }
    // Block 11.
    void folder(float x, float y, float c) {
        const Rgba back{208, 158, 51}, front{247, 200, 99}, edge{123, 93, 30};
        rect({x - c, y - 0.72f * c}, {x - 0.15f * c, y - 0.45f * c}, back, 2.0f);
        polygon({{x - c, y - 0.5f * c}, {x + 0.9f * c, y - 0.5f * c}, {x + 0.9f * c, y + 0.75f * c}, {x - c, y + 0.75f * c}}, back, edge);
        // The front's upper edge is shifted to the right against its lower edge and lies below the
        // back's, so the back stays visible above and to the left and the folder looks open.
        polygon({{x - 0.75f * c, y - 0.12f * c}, {x + c, y - 0.12f * c}, {x + 0.85f * c, y + 0.75f * c}, {x - c, y + 0.75f * c}},
                front, edge);
    }
    // Block 12.
    void floppy(float x, float y, float c) {
        // Five points instead of four: the upper right corner is cut off by 0.35 c on both axes.
        polygon({{x - c, y - c}, {x + 0.65f * c, y - c}, {x + c, y - 0.65f * c}, {x + c, y + c}, {x - c, y + c}}, blue, dark_blue, 0.9f);
        rect({x - 0.6f * c, y - c}, {x + 0.55f * c, y - 0.25f * c}, light_grey, 1.0f);
        rect({x + 0.15f * c, y - 0.9f * c}, {x + 0.4f * c, y - 0.38f * c}, dark_grey);
        rect({x - 0.7f * c, y + 0.15f * c}, {x + 0.7f * c, y + 0.88f * c}, white, 1.0f);
        line({x - 0.5f * c, y + 0.42f * c}, {x + 0.5f * c, y + 0.42f * c}, grey, 0.8f);
        line({x - 0.5f * c, y + 0.67f * c}, {x + 0.5f * c, y + 0.67f * c}, grey, 0.8f);
    }
    // Block 13: the axis runs from the tip up and to the right at 45°.
    void pencil(float x, float y, float length, float t) {
        const float ax = 0.70710678f, ay = -0.70710678f;  // along the axis
        const float nx = -ay, ny = ax;                     // across it
        // Turns a distance from the tip and an offset across the axis into a screen point, so the
        // parts below can be written as if the pencil lay flat.
        const auto along = [&](float d, float across) { return ImVec2{x + ax * d + nx * across, y + ay * d + ny * across}; };
        const Rgba edge{123, 93, 30};
        triangle(along(0, 0), along(0.28f * length, t), along(0.28f * length, -t), {240, 214, 170});
        // The wooden cone reaches its half-width t at 0.28 of the length, so at 0.1 it is 0.1 /
        // 0.28 = 0.36 t wide to each side. The dark point uses that width and fits the cone's
        // edges.
        triangle(along(0, 0), along(0.1f * length, 0.36f * t), along(0.1f * length, -0.36f * t), dark_grey);
        polygon({along(0.28f * length, t), along(0.85f * length, t), along(0.85f * length, -t), along(0.28f * length, -t)},
                {245, 186, 60}, edge, 0.7f);
        polygon({along(0.85f * length, t), along(length, t), along(length, -t), along(0.85f * length, -t)}, {236, 120, 140}, edge, 0.7f);
    }

private:
    ImDrawList& d_;
};

void icon_orbit(Painter& p, float cx, float cy, float s) {
    p.disc({cx, cy}, 0.55f * s, lighten(grey, 0.15));
    p.disc({cx - 0.18f * s, cy - 0.18f * s}, 0.2f * s, lighten(grey, 0.7));
    p.ring({cx, cy}, 0.55f * s, darken(grey, 0.4), 0.8f);
    std::vector<ImVec2> arc;
    for (int i = 0; i < 23; ++i) {
        // Clockwise on screen from 149° over the top to 53°: screen angles grow clockwise with y down.
        const double a = (149.0 + 12.0 * i) * pi / 180.0;
        arc.push_back({cx + 0.92f * s * static_cast<float>(std::cos(a)), cy + 0.92f * s * static_cast<float>(std::sin(a))});
    }
    // The stroke uses the first 21 points and stops at 29°. The remaining 24° belong to the arrow,
    // whose head would otherwise have the thick line running under it.
    p.polyline(std::vector<ImVec2>(arc.begin(), arc.begin() + 21), blue, 0.18f * s);
    // The last two points give the direction in which the arc is moving; the arrow's tip goes 0.3
    // s past the end in that direction.
    const ImVec2 last = arc[22], before = arc[21];
    const float dx = last.x - before.x, dy = last.y - before.y, len = std::sqrt(dx * dx + dy * dy);
    p.arrow(arc[20], {last.x + dx / len * 0.3f * s, last.y + dy / len * 0.3f * s}, 0.16f * s, blue);
}

void icon_measuring(Painter& p, std::uint8_t code, float cx, float cy, float s) {
    // All measuring icons share this scene, and the slab is drawn first so that everything else
    // lies on top of it.
    const Iso iso = iso_for(cx, cy, s);
    p.slab(iso);
    switch (code) {
    case 1: {
        const ImVec2 top = iso.at(1.1f, 1.1f, 0.5f);
        // The ball's centre is 0.18 s above the surface point and its radius is 0.2 s, so it dips
        // 0.02 s into the slab and appears to touch it.
        p.probe(top.x, top.y - 0.18f * s, 0.2f * s, 1.05f * s);
        break;
    }
    case 2: {
        const ImVec2 a = iso.at(0.3f, 1.1f, 0.5f), b = iso.at(1.9f, 1.1f, 0.5f);
        p.line(a, b, darken(blue, 0.55), 1.2f);
        // Spacing the dots evenly on the screen also spaces them evenly in the scene, since the
        // projection keeps straight lines and ratios.
        for (float f : {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f}) p.touch_dot({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f}, 0.15f * s);
        break;
    }
    case 3: {
        // The dark ellipse on the slab's top reads as an opening, and the dots are set on its rim
        // with the same centre and radius.
        p.polygon(Painter::iso_circle(iso, 1.1f, 1.1f, 0.75f, 0.5f), darken(blue, 0.6), darken(blue, 0.7));
        for (int deg : {0, 90, 180, 270}) {
            const double a = deg * pi / 180.0;
            p.touch_dot(iso.at(1.1f + 0.75f * static_cast<float>(std::cos(a)), 1.1f + 0.75f * static_cast<float>(std::sin(a)), 0.5f), 0.15f * s);
        }
        break;
    }
    case 4: {
        p.iso_cylinder(iso, 1.1f, 1.1f, 0.6f, 1.6f);
        for (int deg : {45, 135, 225, 315}) {
            const double a = deg * pi / 180.0;
            // The height 1.05 is halfway between the foot at 0.5 and the top at 1.6. The dot at
            // 225° shows as well, although it belongs to the far side, because nothing is hidden
            // by depth.
            p.touch_dot(iso.at(1.1f + 0.6f * static_cast<float>(std::cos(a)), 1.1f + 0.6f * static_cast<float>(std::sin(a)), 1.05f), 0.15f * s);
        }
        break;
    }
    case 5: {
        // The wall farther from the viewer, at the smaller x, has to come first.
        p.block(iso, 0, 0, 0.5f, 0.45f, 2.2f, 1.5f, lighten(blue, 0.1));
        p.block(iso, 1.75f, 0, 0.5f, 2.2f, 2.2f, 1.5f, lighten(blue, 0.1));
        // The fixed offsets match the projection of (1.1, 1.6, 0.9), midway between the walls. The
        // two tips match x = 0.5 and x = 1.7 at the same y and z, each 0.05 short of the wall
        // faces at 0.45 and 1.75. Moving a wall means working these numbers out again.
        const ImVec2 start{iso.ox - 0.433f * iso.k, iso.oy + 0.45f * iso.k};
        p.arrow(start, {iso.ox - 0.9526f * iso.k, iso.oy + 0.15f * iso.k}, 0.14f * s, orange);
        p.arrow(start, {iso.ox + 0.0866f * iso.k, iso.oy + 0.75f * iso.k}, 0.14f * s, orange);
        break;
    }
    case 6:
        for (float x : {0.45f, 1.1f, 1.75f}) {
            for (float y : {0.45f, 1.1f, 1.75f}) p.touch_dot(iso.at(x, y, 0.5f), 0.12f * s);
        }
        break;
    case 7:
        p.iso_cylinder(iso, 1.0f, 1.0f, 0.55f, 1.4f);
        // Drawn after the cylinder so that the translucent glass lies over it.
        p.magnifier(cx + 0.42f * s, cy - 0.38f * s, 0.42f * s);
        break;
    case 8: {
        const ImVec2 a = iso.at(0.35f, 1.1f, 0.5f), b = iso.at(1.85f, 1.1f, 0.5f);
        // The upright lines rise 0.8625 s while the arrows sit at 0.75 s, so the lines reach a
        // little past the arrow tips, as in a dimension on a drawing.
        p.line(a, {a.x, a.y - 0.8625f * s}, dark_grey, 1.0f);
        p.line(b, {b.x, b.y - 0.8625f * s}, dark_grey, 1.0f);
        p.touch_dot(a, 0.15f * s);
        p.touch_dot(b, 0.15f * s);
        const ImVec2 mid{(a.x + b.x) / 2, (a.y + b.y) / 2 - 0.75f * s};
        p.arrow(mid, {a.x, a.y - 0.75f * s}, 0.12f * s, orange);
        p.arrow(mid, {b.x, b.y - 0.75f * s}, 0.12f * s, orange);
        break;
    }
    default: break;
    }
}

void icon_edit_path(Painter& p, float cx, float cy, float s) {
    const std::vector<ImVec2> pts = {{cx - s, cy + 0.55f * s}, {cx - 0.4f * s, cy - 0.45f * s}, {cx + 0.15f * s, cy + 0.35f * s},
                                     {cx + 0.75f * s, cy - 0.6f * s}};
    p.polyline(pts, {32, 170, 160}, 0.16f * s);
    for (const ImVec2& q : pts) {
        p.disc(q, 0.15f * s, white);
        p.ring(q, 0.15f * s, {140, 140, 140}, 0.7f);
    }
    // Repaints the third point with a larger disc, which hides its white one completely.
    p.marker_dot(pts[2], 0.19f * s, orange);
    p.pencil(cx + 0.2f * s, cy + 0.85f * s, 1.15f * s, 0.2f * s);
}

void icon_gear(Painter& p, float cx, float cy, float s) {
    const Rgba tooth{128, 134, 145};
    for (int i = 0; i < 8; ++i) {
        const double a = i * 45.0 * pi / 180.0;
        const float ux = static_cast<float>(std::cos(a)), uy = static_cast<float>(std::sin(a)), nx = -uy, ny = ux;
        const auto at = [&](float r, float half) { return ImVec2{cx + ux * r + nx * half, cy + uy * r + ny * half}; };
        // Each tooth narrows outwards and begins at 0.6 s, inside the 0.7 s disc drawn afterwards,
        // so no gap can show at its root.
        p.polygon({at(0.6f * s, 0.17f * s), at(0.98f * s, 0.13f * s), at(0.98f * s, -0.13f * s), at(0.6f * s, -0.17f * s)}, tooth);
    }
    p.disc({cx, cy}, 0.7f * s, tooth);
    p.disc({cx, cy}, 0.55f * s, grey);
    p.disc({cx, cy}, 0.28f * s, blue);
    p.ring({cx, cy}, 0.28f * s, dark_blue, 0.8f);
}

void icon_machine(Painter& p, float cx, float cy, float s) {
    const float k = 0.78f * 0.62f * s;
    const Iso iso{cx - 0.1732f * k, cy + 0.05f * s + 0.3f * k, k};
    // The order of these four boxes settles their overlaps; swapping calls changes which one
    // appears in front.
    p.block(iso, 1.4f, 0, 0, 2.2f, 0.8f, 2.9f, grey);
    p.block(iso, 0, 0, 0, 2.2f, 1.9f, 0.5f, {120, 126, 136});
    p.block(iso, 0.5f, 0.8f, 0.5f, 1.3f, 1.6f, 0.9f, orange);
    p.block(iso, 0.6f, 0.6f, 1.9f, 1.5f, 1.2f, 2.6f, blue);
    // The line's upper end matches the scene point (0.95, 0.9, 1.9), level with the blue box's
    // underside. It ends 0.75 k lower, at z = 1.15, above the orange box's top at 0.9.
    const float x = iso.ox + 0.0433f * k;
    p.line({x, iso.oy - 0.975f * k}, {x, iso.oy - 0.225f * k}, dark_grey, 0.14f * s);
    p.touch_dot({x, iso.oy - 0.225f * k}, 0.13f * s);
}

void icon_target(Painter& p, float cx, float cy, float s) {
    // The low alpha of 40 only tints the area inside the ring.
    p.disc({cx, cy}, 0.62f * s, {14, 49, 91, 40});
    p.ring({cx, cy}, 0.62f * s, blue, 0.15f * s);
    // The four arms start 0.28 s from the centre, which leaves a gap around the dot of radius 0.17
    // s, and they cross the ring at 0.62 s.
    p.line({cx + 0.28f * s, cy}, {cx + s, cy}, dark_grey, 0.13f * s);
    p.line({cx - 0.28f * s, cy}, {cx - s, cy}, dark_grey, 0.13f * s);
    p.line({cx, cy - 0.28f * s}, {cx, cy - s}, dark_grey, 0.13f * s);
    p.line({cx, cy + 0.28f * s}, {cx, cy + s}, dark_grey, 0.13f * s);
    p.touch_dot({cx, cy}, 0.17f * s);
}

void icon_axes(Painter& p, float cx, float cy, float s) {
    const ImVec2 o{cx - 0.35f * s, cy + 0.45f * s};
    const float k = 0.42f * 0.62f * s;
    // The scene's origin is the point where the arrows start, which is the middle of the cube's
    // lower face. The arrow tips are set directly in screen fractions, not projected, so changing
    // k resizes the cube alone.
    const Iso iso{o.x, o.y, k};
    p.block(iso, -0.6f, -0.6f, 0.0f, 0.6f, 0.6f, 1.2f, grey);
    p.arrow(o, {cx + 0.9f * s, cy + 0.6f * s}, 0.15f * s, {220, 60, 60});
    p.arrow(o, {cx + 0.2f * s, cy - 0.3f * s}, 0.15f * s, {50, 165, 75});
    p.arrow(o, {cx - 0.4f * s, cy - 0.95f * s}, 0.15f * s, blue);
}

void icon_camera(Painter& p, float cx, float cy, float s) {
    p.rect({cx - 0.675f * s, cy - 0.8f * s}, {cx + 0.075f * s, cy - 0.4f * s}, dark_grey, 2.0f);
    // Overlaps the raised part above by 0.125 s and so hides its rounded lower corners. The corner
    // radii are fixed pixel values and do not follow s.
    p.rect({cx - s, cy - 0.525f * s}, {cx + s, cy + 0.825f * s}, {91, 98, 108}, 3.0f);
    p.rect({cx + 0.445f * s, cy - 0.4f * s}, {cx + 0.795f * s, cy - 0.2f * s}, orange, 1.0f);
    const ImVec2 lens{cx, cy + 0.15f * s};
    p.disc(lens, 0.5f * s, {182, 187, 196});
    p.disc(lens, 0.38f * s, blue);
    p.disc(lens, 0.18f * s, {23, 62, 107});
    p.disc({lens.x - 0.13f * s, lens.y - 0.13f * s}, 0.09f * s, white);
}

void icon_report(Painter& p, float cx, float cy, float s) {
    p.polygon({{cx - 0.8f * s, cy - s}, {cx + 0.35f * s, cy - s}, {cx + 0.8f * s, cy - 0.55f * s}, {cx + 0.8f * s, cy + s},
               {cx - 0.8f * s, cy + s}},
              white, grey, 0.9f);
    p.polygon({{cx + 0.35f * s, cy - s}, {cx + 0.8f * s, cy - 0.55f * s}, {cx + 0.35f * s, cy - 0.55f * s}}, light_grey, grey, 0.7f);
    // Fractions of s for each bar's right end and upper edge; the left end is −0.55 for all. The
    // tops are 0.36 apart and each bar is 0.2 high, leaving gaps of 0.16.
    const struct { Rgba c; float right, top; } bars[] = {
        {{52, 168, 83}, 0.385f, -0.45f}, {{245, 186, 60}, 0.11f, -0.09f}, {{52, 168, 83}, 0.242f, 0.27f}, {red, -0.11f, 0.63f}};
    for (const auto& bar : bars) {
        p.rect({cx - 0.55f * s, cy + bar.top * s}, {cx + bar.right * s, cy + (bar.top + 0.2f) * s}, bar.c, 1.0f);
    }
}

} // namespace

// Here (cx, cy) is the icon's centre and s roughly half its size. Codes run from 0 to 19, and any
// other code draws nothing.
void paint_icon(ImDrawList& painter, std::uint8_t code, float cx, float cy, float s) {
    Painter p(painter);
    switch (code) {
    case 0: icon_orbit(p, cx, cy, s); break;
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: icon_measuring(p, code, cx, cy, s); break;
    case 9: icon_edit_path(p, cx, cy, s); break;
    case 10:
        // Lowering the folder makes room for the arrow, whose tip rises to 0.95 s above the
        // centre.
        p.folder(cx, cy + 0.15f * s, 0.95f * s);
        p.arrow({cx + 0.15f * s, cy + 0.35f * s}, {cx + 0.15f * s, cy - 0.95f * s}, 0.24f * s, blue);
        break;
    case 11: p.floppy(cx, cy, 0.9f * s); break;
    case 12:
        p.floppy(cx - 0.18f * s, cy + 0.08f * s, 0.78f * s);
        p.pencil(cx + 0.05f * s, cy + 0.9f * s, 1.35f * s, 0.2f * s);
        break;
    case 13: {
        p.folder(cx, cy + 0.15f * s, 0.95f * s);
        const float k = 0.75f * 0.62f * s;
        // Uses its own projection with a scale of 0.465 s, so the cube can be placed on the folder
        // without regard to the slab scene.
        p.block(Iso{cx + 0.12f * s, cy + 0.2f * s, k}, 0, 0, 0, 1.2f, 1.2f, 1.2f, blue);
        break;
    }
    case 14: icon_gear(p, cx, cy, s); break;
    case 15: icon_machine(p, cx, cy, s); break;
    case 16: icon_target(p, cx, cy, s); break;
    case 17: icon_axes(p, cx, cy, s); break;
    case 18: icon_camera(p, cx, cy, s); break;
    case 19: icon_report(p, cx, cy, s); break;
    default: break;
    }
}
