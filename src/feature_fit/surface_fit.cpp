#include "feature_fit/surface_fit.h"

#include <cmath>
#include <cstring>

const char* primitive_shape_name(const FitPrimitive& primitive) {
    struct Name {
        const char* operator()(const FitPlane&) const { return "Düzlem"; }
        const char* operator()(const FitCylinder&) const { return "Silindir"; }
        const char* operator()(const FitSphere&) const { return "Küre"; }
    };
    return std::visit(Name{}, primitive);
}

// The label is static text and the residual may be NaN: compare both by meaning, not identity.
bool SurfaceFit::operator==(const SurfaceFit& other) const {
    const bool same_residual =
        residual == other.residual || (std::isnan(residual) && std::isnan(other.residual));
    return primitive == other.primitive && std::strcmp(label, other.label) == 0 && samples == other.samples &&
           same_residual && tolerance == other.tolerance;
}
