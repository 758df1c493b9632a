/*
 * Builds the Turkish wording of the pointer cards from the state and the recognised primitive.
 * pointer_card_text lets std::visit choose the CardText overload for the shape held, and
 * coordinate_text joins an axis letter to its formatted value.
 */
#include "ui/viewport/pointer_texts.h"

#include "app/app_state.h"
#include "basics/number_text.h"
#include "picking/cursor_rays.h"
#include "plan_ops/feature_wizard.h"

#include <fmt/format.h>

namespace {

constexpr float degrees_per_radian = 57.29578f;

// The visitor must accept each alternative of FitPrimitive, or the std::visit call does not
// compile.
struct CardText {
    std::string operator()(const FitPlane&) const { return "tıkla ve ölç"; }
    std::string operator()(const FitCylinder& cylinder) const {
        // Partial exactly when the feature wizard would measure it as an arc, so card and wizard agree.
        if (const std::optional<CoverageArc> arc = partial_arc(cylinder)) {
            // The fit holds a radius and the card shows a diameter, so 6.25 is written as 12.50;
            // the sweep is turned from radians into degrees.
            return fmt::format("Ø{}mm · {}° yay (kısmi) — tıkla ve ölç", two_decimals_text(2.0f * cylinder.radius),
                               arc->sweep * degrees_per_radian);
        }
        return fmt::format("Ø{}mm — tıkla ve ölç", two_decimals_text(2.0f * cylinder.radius));
    }
    std::string operator()(const FitSphere& sphere) const {
        return fmt::format("Ø{}mm — tıkla ve ölç", two_decimals_text(2.0f * sphere.radius));
    }
};

} // namespace

std::string_view coordinate_label(const AppStateRes& state) { return wcs_origin_set(state) ? "WCS" : "Model"; }

std::string coordinate_text(char axis, float value_mm) {
    return fmt::format("{}{}", axis, three_decimals_text(value_mm));
}

std::string pointer_card_text(const FitPrimitive& primitive) { return std::visit(CardText{}, primitive); }
