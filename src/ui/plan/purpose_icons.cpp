/*
 * Draws small line pictures straight into a draw list, at fixed offsets from a centre the caller
 * gives. The purpose text picks the picture; the last one has no test of its own and takes
 * whatever text the first two refuse. Each picture uses paint_arrow, which can also be called
 * alone, and no state is kept between calls.
 */
#include "ui/plan/purpose_icons.h"

#include "ui/shell/widgets.h"

#include <cmath>

namespace {

// A letter at 10 points, its left edge at x and vertically centred on y.
void axis_letter(ImDrawList& painter, const char* letter, float x, float y, ImU32 color) {
    // The font is set before the measuring, since CalcTextSize, GetFont and GetFontSize all answer
    // for the current one.
    ShellFont font(gui::FontFace::Proportional, 10.0f);
    const ImVec2 size = ImGui::CalcTextSize(letter);
    painter.AddText(ImGui::GetFont(), ImGui::GetFontSize(), {x, y - size.y * 0.5f}, color, letter);
}

}  // namespace

void paint_arrow(ImDrawList& painter, float x, float y, float dx, float dy, float length, ImU32 color) {
    const float n = std::hypot(dx, dy);
    const ImVec2 u = n > 0.0f ? ImVec2{dx / n, dy / n} : ImVec2{0.0f, 0.0f};
    // (x, y) is a point on the shaft, not an end of it. With x at cx + 8, direction (1, 0) and
    // length 12, the tail lies at cx − 4, the head's base at cx + 12.2 and its tip at cx + 20,
    // where the letter X begins.
    const ImVec2 tail{x - length * u.x, y - length * u.y};
    const ImVec2 base{x + 0.35f * length * u.x, y + 0.35f * length * u.y};
    painter.AddLine(tail, base, color, 2.2f);
    // The direction turned by a quarter, 4.2 long. It does not follow `length`, so a short arrow
    // has a head as wide as a long one.
    const ImVec2 w{-4.2f * u.y, 4.2f * u.x};
    painter.AddTriangleFilled({x + length * u.x, y + length * u.y}, {base.x + w.x, base.y + w.y}, {base.x - w.x, base.y - w.y},
                              color);
}

void paint_purpose_icon(ImDrawList& painter, std::string_view purpose, float cx, float cy, ImU32 accent, ImU32 line) {
    if (purpose == "wcs") {
        const ImVec2 origin{cx - 6.0f, cy + 12.0f};
        paint_arrow(painter, cx + 8.0f, cy + 12.0f, 1.0f, 0.0f, 12.0f, line);
        paint_arrow(painter, cx - 6.0f, cy - 2.0f, 0.0f, -1.0f, 12.0f, line);
        axis_letter(painter, "X", cx + 20.0f, cy + 16.0f, line);
        axis_letter(painter, "Y", cx - 3.0f, cy - 14.0f, line);
        painter.AddCircle(origin, 4.0f, accent, 16, 1.5f);
        painter.AddCircleFilled(origin, 1.5f, accent, 8);
        painter.AddLine({cx + 10.0f, cy - 0.5f}, {cx + 10.0f, cy - 14.5f}, accent, 2.5f);
        painter.AddCircleFilled({cx + 10.0f, cy + 2.0f}, 2.5f, accent, 12);
        return;
    }
    if (purpose == "measure") {
        const ImVec2 step[4] = {{cx - 24.0f, cy + 20.0f}, {cx - 4.0f, cy + 20.0f}, {cx - 4.0f, cy + 6.0f}, {cx + 24.0f, cy + 6.0f}};
        painter.AddPolyline(step, 4, line, ImDrawFlags_None, 1.5f);
        painter.AddLine({cx + 10.0f, cy - 1.0f}, {cx + 10.0f, cy - 21.0f}, accent, 3.0f);
        painter.AddCircleFilled({cx + 10.0f, cy + 2.0f}, 3.0f, accent, 12);
        paint_arrow(painter, cx - 14.0f, cy + 8.0f, 0.0f, 1.0f, 5.0f, accent);
        return;
    }
    painter.AddLine({cx - 24.0f, cy + 18.0f}, {cx + 24.0f, cy + 18.0f}, line, 1.5f);
    painter.AddCircleFilled({cx - 20.0f, cy + 10.0f}, 3.0f, accent, 12);
    painter.AddCircleFilled({cx + 20.0f, cy + 10.0f}, 3.0f, accent, 12);
    painter.AddLine({cx - 20.0f, cy + 8.0f}, {cx - 20.0f, cy - 2.0f}, line, 1.0f);
    painter.AddLine({cx + 20.0f, cy + 8.0f}, {cx + 20.0f, cy - 2.0f}, line, 1.0f);
    paint_arrow(painter, cx - 12.0f, cy - 8.0f, -1.0f, 0.0f, 7.0f, accent);
    paint_arrow(painter, cx + 12.0f, cy - 8.0f, 1.0f, 0.0f, 7.0f, accent);
}
