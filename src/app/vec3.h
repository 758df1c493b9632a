// The plain 3-vector of the program's records: three f32, millimetres where it is a position.
// It is the renderer's vector, so positions pass between the plan and the viewport as they are;
// the arithmetic (+, −, scaling, dot, cross, length, normalize_or_zero) comes with it.
#pragma once
#include "platform/render/math.h"

using Vec3 = render::Vec3;
