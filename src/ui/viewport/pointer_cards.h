// The two small cards that follow the mouse pointer over the viewport: the coordinate readout of the
// `coordinate` tool and the card naming the surface recognised under the pointer. Both lie in the
// tooltip layer above every window and take no input, so the viewport below keeps the pointer.
#pragma once
#include "basics/vec3.h"
#include "feature_fit/surface_fit.h"

#include <string_view>

struct AppStateRes;

// --- Whole cards, drawn at the end of the frame pass; nothing without a known pointer position
// While the coordinate tool is on and the hover found a model point.
void draw_coordinate_readout(const AppStateRes& state);
// While a primitive is recognised under the pointer.
void draw_pointer_card(const AppStateRes& state);

// --- Their parts
// The grey label ("Model" or "WCS") and the three axis rows.
void coordinate_readout(std::string_view label, Vec3 point);
// One bold line in the axis colour: "X12.500".
void coordinate_row(float value_mm, char axis);
// The surface's name in bold teal: "Düzlem", "Silindir" or "Küre".
void surface_kind_tag(const FitPrimitive& primitive);
