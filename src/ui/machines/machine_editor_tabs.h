// The bodies of the machine editor's sections. Each edits the working copy it is given, at once
// and in place; the editor decides what becomes of the copy.
#pragma once
#include <imgui.h>

#include <cstddef>
#include <string>

struct AppStateRes;
struct Machine;
struct WcsRegisterConfig;
namespace os {
struct Dialogs;
}

// "1 · TEMEL": name, control, variables, M-codes, program format and the probe (its file dialog
// imports CAM tool libraries).
void machine_basics_tab(Machine& copy, AppStateRes& state, os::Dialogs& dialogs, ImU32 text_colour,
                        ImU32 weak_text_colour);
// "2 · MAKİNE VERİSİ": kinematics, rotary axes, travel and limits, probe direction, positions.
void machine_kinematics_section(Machine& copy, ImU32 text_colour, ImU32 weak_text_colour);
// "3 · İLERİ": the code templates.
void machine_templates_tab(Machine& copy, ImU32 text_colour, ImU32 weak_text_colour);
// Its parts: the report switch, the rotation-order field and buttons (Siemens).
void report_output_row(bool& reports_enabled, ImU32 text_colour);
void cycle800_mode_field_row(std::string& cycle800_mode, ImU32 text_colour);
void cycle800_mode_buttons(std::string& cycle800_mode);
// "WCS / DATUM ADRESLEME AYARLARI" and the body of one register's header.
void machine_wcs_addressing_section(Machine& copy, ImU32 text_colour, ImU32 weak_text_colour);
void wcs_register_editor(WcsRegisterConfig& reg, std::size_t index, ImU32 text_colour);
