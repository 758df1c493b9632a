/*
 * Emits an arrow's lines from the builder's destructor, so the Gizmos it refers to must outlive
 * it.
 */
#include "platform/render/gizmos.h"

namespace render {

ArrowBuilder::~ArrowBuilder() {
    gizmos_.line(start_, end_, color_);
    const Vec3 along = normalize_or_zero(end_ - start_);
    if (along == Vec3{} || !(tip_length_ > 0.0f)) return;
    const Vec3 helper = std::abs(along.z) < 0.9f ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
    const Vec3 side_a = normalize_or_zero(cross(along, helper));
    const Vec3 side_b = cross(along, side_a);
    // side − along is √2 long, so this factor makes each line tip_length_ long.
    const float k = tip_length_ * 0.70710678f;
    for (const Vec3& side : {side_a, side_b, -side_a, -side_b}) {
        gizmos_.line(end_, end_ + (side - along) * k, color_);
    }
}

} // namespace render
