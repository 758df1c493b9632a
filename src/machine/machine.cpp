/*
 * Resolves control and kinematics keys by exact comparison, with a fallback for any other text,
 * and hands out the defaults of a new machine.
 */
#include "machine/machine.h"

ControlKind control_kind(std::string_view control_key) {
    if (control_key == "fanuc") return ControlKind::Fanuc;
    if (control_key == "heidenhain") return ControlKind::Heidenhain;
    return ControlKind::Siemens;
}

Machine machine_defaults() { return Machine{}; }

std::string default_cycle800_exit() { return std::string(siemens_text::cycle800_exit); }

// The view points at string literals, so it stays valid for the whole run.
std::string_view kinematics_display_name(std::string_view kinematics_key) {
    if (kinematics_key == "3axis") return "3 eksen";
    if (kinematics_key == "4axis_a") return "4 eksen (A tabla)";
    if (kinematics_key == "5axis_hh") return "5 eksen kafa-kafa";
    if (kinematics_key == "5axis_ht") return "5 eksen kafa-tabla";
    if (kinematics_key == "5axis_tt") return "5 eksen tabla-tabla";
    return "tanımsız";
}
