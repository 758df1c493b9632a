// The feature wizard's outcome: a recognised plane, cylinder or sphere becomes one feature record
// with its measuring points in the active branch, as one undo step. Planes get a circle of points
// kept on the face, spheres a pole and a 45° ring, cylinders a ring placed by the ring geometry
// (hole or pin, full or partial) with its exit axis and the stylus reach check.
#pragma once
#include "feature_fit/surface_fit.h"

#include <cstdint>
#include <optional>

struct AppStateRes;

// --- The wizard's values as the apply uses them
// The point count: 4 while it is 0 (not yet set), otherwise held to 3 … 64.
[[nodiscard]] std::uint64_t wizard_points(const AppStateRes& state);
// The radius of a plane's point circle: 10 while it is not above 0, otherwise held to 0.5 … 500 mm.
[[nodiscard]] float wizard_spread(const AppStateRes& state);
// The covered arc of a partial cylinder; nothing for a full wall (or an arc of 350.26° and more).
[[nodiscard]] std::optional<CoverageArc> partial_arc(const FitCylinder& cylinder);

// --- Buttons
// "Onayla": creates the feature of wizard_fit with its points (true), or logs why not (false);
// either way the recognition is dropped and the window closes. The caller rebuilds the points.
bool apply_feature_wizard(AppStateRes& state);
// "İptal": drops the recognition and closes the window; the plan is not touched.
void cancel_feature_wizard(AppStateRes& state);
