// The left panel's GRİD hints: while the pick mode is GRİD, "Grid boyutu:", how to drag the grid
// and the two counts N and M (2 … 20) that the next grid uses.
#pragma once

struct AppStateRes;

void grid_hint_section(AppStateRes& state);
