// Translucent overlays on the selected face (the last ORBIT click) and the face under the pointer,
// lifted a little off the model along each triangle's normal so they do not flicker against it.
#pragma once
#include "loader/loaded_mesh.h"
#include "platform/ecs/app.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct AppStateRes;
struct FaceHighlightMarker {};

inline constexpr render::Color selected_face_color{0.12f, 0.42f, 0.95f, 0.55f};
inline constexpr render::Color hovered_face_color{0.4f, 0.62f, 1.0f, 0.38f};

// How far overlays on the model surface are lifted: max(largest box side, 1) × factor
// (0.0004 for face overlays, 0.0008 for edge lines).
[[nodiscard]] float surface_lift(const LoadedMesh& model, float factor);

// The change key: valid, hovered first + 1 and count (0 while face highlighting is off), the
// model's triangle count, selected first + 1 and count.
[[nodiscard]] std::array<std::uint64_t, 6> face_highlight_key(const AppStateRes& state);

// Three unshared vertices per listed triangle, each corner lifted by `offset` along the triangle's
// face normal ((0, 0, 1) beyond the normal list); triangles beyond the model are skipped. Nothing
// when no triangle is left.
[[nodiscard]] std::optional<render::Mesh> face_overlay_mesh(const LoadedMesh& model, float offset,
                                                           const std::vector<std::uint32_t>& triangles);
// Unlit, double-sided, no culling, alpha-blended, in the given sRGB colour.
[[nodiscard]] render::StandardMaterial face_overlay_material(render::Color color);

void update_face_highlight(ecs::SystemContext& ctx);
