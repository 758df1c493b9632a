// What the two small cards beside the mouse pointer say: the coordinate readout (label and one line
// per axis) and the card of the surface recognised under the pointer (its name and size). Turkish
// source texts; the cards translate them when drawn.
#pragma once
#include "feature_fit/surface_fit.h"

#include <string>
#include <string_view>

struct AppStateRes;

// --- Coordinate readout
// "WCS" once the project has a work-offset zero point (the hover then reports work-offset
// coordinates), else "Model".
[[nodiscard]] std::string_view coordinate_label(const AppStateRes& state);
// The axis letter followed directly by the value in mm with three decimals: "X12.500", "Y-3.000".
[[nodiscard]] std::string coordinate_text(char axis, float value_mm);

// --- Pointer card
// The rest of the card: "tıkla ve ölç" for a plane; the diameter (two decimals) for a cylinder or a
// sphere, and for a partial arc also its sweep in degrees.
[[nodiscard]] std::string pointer_card_text(const FitPrimitive& primitive);
