// The left panel's SEÇİLİ ÖĞE section: the card of the selected plan item (its name and kind
// picture, titled read-only rows with a help line for the row under the pointer, and the buttons
// edit, apply to similar holes, make active, delete and deselect), else the card of the surface
// clicked in ORBIT ("Dik bak", "×"), else a hint.
#pragma once

struct AppStateRes;
struct MeshHandles;

// The collapsible "SEÇİLİ ÖĞE" caption (open at first) and, while it is open, its body.
void selected_item_section(AppStateRes& state, MeshHandles& handles);
// The colours of a collapsible section caption of the panel (four pushed; the caller pops them).
void push_section_caption_colors();
// The body alone.
void selection_properties(AppStateRes& state, MeshHandles& handles);
// The 54 × 46 picture of a kind ("point", "circle_in", "circle_out", "sphere", "plane", "width",
// "branch_wcs", "branch_distance"; anything else the measuring branch).
void paint_kind_icon(const char* icon_key);
