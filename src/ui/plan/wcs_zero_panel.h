// The left panel's GELİŞMİŞ section: the work-offset zero (by click or typed values), its rotation,
// the points in its coordinates and the approach direction of new points.
#pragma once

struct AppStateRes;

// The collapsible "GELİŞMİŞ" caption (closed at first) and, while it is open, its body.
void advanced_section(AppStateRes& state);
// The body alone: "WCS SIFIR NOKTASI" and "YAKLAŞIM YÖNÜ".
void wcs_zero_panel(AppStateRes& state);
