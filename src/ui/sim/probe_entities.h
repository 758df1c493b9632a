// The probe in the viewport while a prepared path plays in the open simulation window: the marker
// components of its entities and the frustum mesh of its conical parts. The systems that build and
// move it are declared in sim_systems.h.
#pragma once
#include "platform/render/mesh.h"

// One segment of the stylus shank or the probe body; the distance (mm) of its centre from the ball
// centre along the tool axis.
struct ProbBody {
    float centre = 0.0f;
};
// The stylus ball.
struct ProbTip {};
// Markers removed together with the probe; nothing of the program creates them.
struct ApproachArrow {};
struct TouchFlash {};

// A closed truncated cone along +Y centred at the origin: 25 side columns (the seam repeated), a
// bottom cap at −height/2 and a top cap at +height/2, each a centre and 25 rim vertices.
[[nodiscard]] render::Mesh frustum_mesh(float bottom_radius, float top_radius, float height);
