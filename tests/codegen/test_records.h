// Small records shared by the measuring-block tests.
#pragma once
#include "machine/machine.h"
#include "project/branches.h"

#include <limits>

inline constexpr float nan_value = std::numeric_limits<float>::quiet_NaN();

inline RotaryAxis named_axis(const char* name, const char* sign) {
    RotaryAxis axis;
    axis.name = name;
    axis.sign = sign;
    return axis;
}

// An axis of a real kinematics: turning about `direction`, carried by the "head" or the "table".
inline RotaryAxis kinematic_axis(const char* name, Vec3 direction, const char* attach, const char* sign = "positive",
                                 float min_deg = 0.0f, float max_deg = 0.0f) {
    return {.name = name, .axis = direction, .sign = sign, .min = min_deg, .max = max_deg, .attach = attach, .pivot = {}};
}

// A register written by address in update mode, with only an X address.
inline WcsRegisterConfig x_address_register(const char* label, const char* x_addr) {
    WcsRegisterConfig reg;
    reg.label = label;
    reg.write_method = "assign";
    reg.write_mode = "update";
    reg.x_addr = x_addr;
    return reg;
}

// Overtravel 2 mm, rapid feed 1000, probing feed 100, "MEAS=1 G01", tool "Probe", frame mode "tcp".
inline AppParams probing_params() {
    AppParams p;
    p.overtravel = 2.0f;
    p.rapid_f = 1000.0f;
    p.probe_f = 100.0f;
    p.probe_cmd = "MEAS=1 G01";
    p.tool_value = "Probe";
    p.frame_mode = "tcp";
    return p;
}
