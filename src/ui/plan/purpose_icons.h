// The pictures of a branch's purpose (setting a work offset, measuring, measuring a distance) and
// the arrow they and the selection pictures are drawn with: line drawings in GUI points around a
// centre, y growing downwards, never scaled.
#pragma once
#include <imgui.h>

#include <string_view>

// An arrow through (x, y) along (dx, dy) (normalised first; a zero direction collapses it onto the
// point): shaft from −length to 0.35·length, filled head to +length, 8.4 wide.
void paint_arrow(ImDrawList& painter, float x, float y, float dx, float dy, float length, ImU32 color);
// The picture of "wcs", "measure" or (any other text) a distance, within 27 left and right of the
// centre and 23 above and below it (the axis letters reach furthest). `accent` draws the probe,
// contacts and measuring arrows, `line` the workpiece, axes and their letters.
void paint_purpose_icon(ImDrawList& painter, std::string_view purpose, float cx, float cy, ImU32 accent, ImU32 line);
