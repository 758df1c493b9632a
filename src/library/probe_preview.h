// The side view of a probe body or a stylus that the machine editor's probe pickers draw: every part
// becomes one filled shape on a small canvas, scaled to fill its width and its fixed height. Pure;
// canvas coordinates in pixels, origin at the top left, y growing downwards.
#pragma once
#include "library/probe_library.h"

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

inline constexpr float probe_preview_height = 130.0f;

struct PreviewPoint {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const PreviewPoint&) const = default;
};

// A cylinder or cone seen from the side, its corners in drawing order.
struct PreviewQuad {
    LibraryColor color{};
    std::array<PreviewPoint, 4> corners{};
    bool operator==(const PreviewQuad&) const = default;
};

// The ball of a stylus.
struct PreviewCircle {
    PreviewPoint centre;
    float radius = 0.0f;
    LibraryColor color{};
    bool operator==(const PreviewCircle&) const = default;
};

using PreviewShape = std::variant<PreviewQuad, PreviewCircle>;

// The shapes of the parts on a canvas `width` wide and `probe_preview_height` high, with `margin`
// kept free at the sides and at the top and bottom: all cylinders, then all cones, then the ball.
// The largest radius (at least 1) fills the half width less the margin; the heights span the
// height less both margins (a span of at least 1), the highest at the top margin. Nothing for an
// item without parts.
[[nodiscard]] std::vector<PreviewShape> build_probe_preview(const std::vector<LibraryCylinder>& cylinders,
                                                            const std::vector<LibraryCone>& cones,
                                                            const std::optional<StylusBall>& ball, float width,
                                                            float margin);

// The notes beside a stylus's preview: "Boy: {:.1} mm", "Çap: Ø{:.1} mm" and, with a ball,
// "Küre: Ø{:.2} mm" (twice the ball radius).
[[nodiscard]] std::vector<std::string> stylus_preview_notes(const StylusLibraryItem& stylus);
