// The program's 20 tool icons, painted as vector shapes (no bitmaps), the same in every theme.
#pragma once
#include <cstdint>

struct ImDrawList;

// Draws icon `code` (0..19) centred at (cx, cy) at size s. Line widths given in points do not scale.
void paint_icon(ImDrawList& painter, std::uint8_t code, float cx, float cy, float s);
