// Immediate-mode lines ("gizmos"): systems add lines during the frame, the renderer draws them after
// the scene as screen-space quads of the configured width and forgets them. The line configuration
// store holds the look of the default group.
#pragma once
#include "platform/render/material.h"
#include "platform/render/math.h"

#include <vector>

namespace render {

struct GizmoConfig {
    bool enabled = true;
    float line_width = 2.0f;  // logical pixels
    // −1 draws in front of all scene geometry, 0 at the true depth, 1 behind everything; values
    // between move the depth linearly toward the near (negative) or far (positive) plane.
    float depth_bias = 0.0f;
};

// Resource.
struct GizmoConfigStore {
    GizmoConfig default_group;
};

struct GizmoLine {
    Vec3 start, end;
    Color color;  // sRGB
};

class Gizmos;

// Draws an arrow when it goes out of scope: the shaft and a tip of four short lines leaning back
// from the end at 45°, spread round the shaft. The tip length defaults to a tenth of the shaft.
class ArrowBuilder {
public:
    ArrowBuilder(Gizmos& gizmos, Vec3 start, Vec3 end, Color color)
        : gizmos_(gizmos), start_(start), end_(end), color_(color), tip_length_(length(end - start) * 0.1f) {}
    ArrowBuilder(const ArrowBuilder&) = delete;
    ArrowBuilder& operator=(const ArrowBuilder&) = delete;
    ~ArrowBuilder();
    ArrowBuilder& with_tip_length(float tip_length) {
        tip_length_ = tip_length;
        return *this;
    }

private:
    Gizmos& gizmos_;
    Vec3 start_, end_;
    Color color_;
    float tip_length_;
};

// Resource.
class Gizmos {
public:
    void line(Vec3 start, Vec3 end, Color srgba) { lines_.push_back({start, end, srgba}); }
    [[nodiscard]] ArrowBuilder arrow(Vec3 start, Vec3 end, Color srgba) { return {*this, start, end, srgba}; }

    [[nodiscard]] const std::vector<GizmoLine>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    std::vector<GizmoLine> lines_;
};

} // namespace render
