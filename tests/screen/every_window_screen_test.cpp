// Every window, popup, menu and main tooltip of the program over the drilled box with a generated
// plan, at the default 1280 × 800 window, in Turkish, English and German and in the light and dark
// themes, checked from what the GUI itself drew in that frame (draw_audit.h):
// - nothing drawn lies outside the main window;
// - no window's content is cut off by the window (a child region or table that shows a scroll bar
//   may scroll to it; a top-level window, popup or tooltip must show it all), and no text is cut by
//   its clip rectangle;
// - text and the colour it is drawn on differ by a WCAG contrast ratio of at least 4.5:1.
// Faults seen today and being mended elsewhere are listed in known_failures; anything else fails.
// A screenshot of every window in every look is kept under <build>/screen_output/every_window.
#include "tests/screen/draw_audit.h"
#include "tests/screen/drilled_box_program.h"
#include "tests/screen/gui_driver.h"

#include "app/plan_order.h"
#include "codegen/plan_digest.h"
#include "loader/import_worker.h"
#include "render_mesh/mesh_handles.h"
#include "ui/shell/file_commands.h"
#include "codegen/pre_generation_message.h"
#include "plan_ops/point_editor.h"
#include "platform/render/image.h"
#include "platform/render/render_resources.h"
#include "project/features.h"
#include "results/report_import.h"
#include "sim/prepare.h"
#include "sim/simulation.h"

#include <GLFW/glfw3.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <imgui_impl_glfw.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;
using draw_audit::Finding;

namespace {

struct Look {
    const char* language;
    const char* theme;  // "Windows" is the light theme, "Koyu" the dark one
};
constexpr Look looks[] = {{"tr", "Windows"}, {"tr", "Koyu"}, {"en", "Windows"}, {"en", "Koyu"}, {"de", "Windows"}, {"de", "Koyu"}};

// A fault seen today. "*" stands for any language or theme; `item` is the text as drawn (digits as
// '#'), empty for a whole window.
struct KnownFailure {
    const char* window;
    const char* language;
    const char* theme;
    const char* check;
    const char* item;
};

// Faults being mended now in their own windows; the list empties as the mends arrive. A row that no
// longer matches anything is printed as mended. The comment gives what was measured and the scene
// (screenshot name) that showed it first. ##Popup_… and ##Tooltip_… are popups and tooltips by their
// GUI identity: see the scene for which one.
// {window, language, theme, check, item}
const std::vector<KnownFailure> known_failures = {
    {"##Popup_00a60ba7", "en", "Windows", "contrast", "Delete"},  // contrast 3.22: text (224, 90, 78) on (240, 240, 245) at 149,702 [tree_menu]
    {"##Popup_00a60ba7", "de", "Windows", "contrast", "Löschen"},  // contrast 3.22: text (224, 90, 78) on (240, 240, 245) at 149,777 [tree_menu]
    {"##Popup_00a60ba7", "tr", "Windows", "contrast", "Sil"},  // contrast 3.22: text (224, 90, 78) on (240, 240, 245) at 148,702 [tree_menu]
    {"##Popup_db2d1ba1", "de", "*", "clipped", "Abstand: Auto # # # # # # mm"},  // cut by its clip rectangle at 1042,480 [view_cube_menu]
    {"##Popup_db2d1ba1", "tr", "*", "clipped", "Aralık: Oto # # # # # # mm"},  // cut by its clip rectangle at 1060,396 [view_cube_menu]
    {"##Popup_db2d1ba1", "tr", "*", "clipped", "Açık Kapalı"},  // cut by its clip rectangle at 1060,376 [view_cube_menu]
    {"##Popup_db2d1ba1", "en", "*", "clipped", "Cube size: Small Medium Large"},  // cut by its clip rectangle at 1043,444 [view_cube_menu]
    {"##Popup_db2d1ba1", "tr", "*", "clipped", "Küp boyutu: Küçük Orta Büyük"},  // cut by its clip rectangle at 1061,444 [view_cube_menu]
    {"##Popup_db2d1ba1", "de", "*", "clipped", "Würfelgröße: Klein Mittel Groß"},  // cut by its clip rectangle at 1042,528 [view_cube_menu]
    {"##Popup_e9456458", "de", "*", "clipped", "Abstand: Auto # # # # # # mm"},  // cut by its clip rectangle at 1035,551 [popup_cube_options]
    {"##Popup_e9456458", "tr", "*", "clipped", "Aralık: Oto # # # # # # mm"},  // cut by its clip rectangle at 1050,467 [popup_cube_options]
    {"##Popup_e9456458", "tr", "*", "clipped", "Açık Kapalı"},  // cut by its clip rectangle at 1050,447 [popup_cube_options]
    {"##Popup_e9456458", "en", "*", "clipped", "Cube size: Small Medium Large"},  // cut by its clip rectangle at 1036,515 [popup_cube_options]
    {"##Popup_e9456458", "tr", "*", "clipped", "Küp boyutu: Küçük Orta Büyük"},  // cut by its clip rectangle at 1051,515 [popup_cube_options]
    {"##Popup_e9456458", "de", "*", "clipped", "Würfelgröße: Klein Mittel Groß"},  // cut by its clip rectangle at 1035,599 [popup_cube_options]
    {"##Tooltip_00", "tr", "*", "clipped", "Ana görünüm"},  // cut by its clip rectangle at 1159,132 [tooltip_cube_home]
    {"##Tooltip_00", "en", "*", "clipped", "Home view"},  // cut by its clip rectangle at 1160,132 [tooltip_cube_home]
    {"+ Neuer Zweig", "de", "Windows", "overflow", ""},  // content 416 × 417 in a window of 440 × 460 (scrolls) [new_branch]
    {"+ Neuer Zweig", "de", "Koyu", "overflow-y", ""},  // content 410 × 417 in a window of 440 × 460 (scrolls) [new_branch]
    {"+ Neuer Zweig/new_branch_wizard_53622CF0", "de", "Windows", "overflow-x", ""},  // content 410 × 484 in a window of 410 × 348 (scrolls) [new_branch]
    {"+ New Branch", "en", "Windows", "overflow", ""},  // content 416 × 417 in a window of 440 × 460 (scrolls) [new_branch]
    {"+ New Branch", "en", "Koyu", "overflow-y", ""},  // content 410 × 417 in a window of 440 × 460 (scrolls) [new_branch]
    {"+ New Branch/new_branch_wizard_9EA1FB61", "en", "Windows", "overflow-x", ""},  // content 410 × 484 in a window of 410 × 348 (scrolls) [new_branch]
    {"+ Yeni Dal", "tr", "Windows", "overflow", ""},  // content 416 × 417 in a window of 440 × 460 (scrolls) [new_branch]
    {"+ Yeni Dal", "tr", "Koyu", "overflow-y", ""},  // content 410 × 417 in a window of 440 × 460 (scrolls) [new_branch]
    {"+ Yeni Dal/new_branch_wizard_B07950D6", "tr", "Windows", "overflow-x", ""},  // content 410 × 484 in a window of 410 × 348 (scrolls) [new_branch]
    {"Machine Library", "en", "*", "contrast", "Save"},  // contrast 3.51: text (140, 145, 160) on (55, 60, 72) at 107,722 [machine_editor, machine_editor_templates]
    {"Machine Library", "en", "*", "contrast", "[fanuc]"},  // contrast 3.41: text (104, 104, 112) on (181, 210, 196) at 94,376 [machine_library]
    {"Machine Library/machine_editor_scroll_1C4690FE/machine_probe_on_5EFE5985", "en", "*", "overflow-x", ""},  // content 310 × 24 in a window of 300 × 24 [machine_editor, machine_editor_templates]
    {"Makine Kütüphanesi", "tr", "*", "contrast", "Kaydet"},  // contrast 3.51: text (140, 145, 160) on (55, 60, 72) at 100,722 [machine_editor, machine_editor_templates]
    {"Makine Kütüphanesi", "tr", "*", "contrast", "[fanuc]"},  // contrast 3.41: text (104, 104, 112) on (181, 210, 196) at 94,376 [machine_library]
    {"Makine Kütüphanesi/machine_editor_scroll_1585D5B0/machine_probe_on_8F9D9E22", "tr", "*", "overflow-x", ""},  // content 310 × 24 in a window of 300 × 24 [machine_editor, machine_editor_templates]
    {"Maschinenbibliothek", "de", "*", "contrast", "Speichern"},  // contrast 3.51: text (140, 145, 160) on (55, 60, 72) at 91,722 [machine_editor, machine_editor_templates]
    {"Maschinenbibliothek", "de", "*", "contrast", "[fanuc]"},  // contrast 3.41: text (104, 104, 112) on (181, 210, 196) at 94,460 [machine_library]
    {"Nokta 1 — Düzenle", "tr", "Windows", "contrast", " Sil"},  // contrast 2.63: text (224, 90, 78) on (218, 218, 228) at 325,696 [point_editor]
    {"Point 1 — Edit", "en", "Windows", "contrast", " Delete"},  // contrast 2.63: text (224, 90, 78) on (218, 218, 228) at 303,696 [point_editor]
    {"Punkt 1 — Bearbeiten", "de", "*", "overflow-y", ""},  // content 339 × 559 in a window of 369 × 541 (scrolls) [point_editor]
    {"SidePanel", "en", "Windows", "contrast", "ADVANCED"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 60,280 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel", "de", "Windows", "contrast", "ANFAHREN"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 22,606 [point_editor]
    {"SidePanel", "en", "Windows", "contrast", "APPROACH"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 22,522 [point_editor]
    {"SidePanel", "de", "Windows", "contrast", "AUSGEWÄHLTES ELEMENT"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 60,430 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel", "de", "Windows", "contrast", "Abstand"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 22,640 [point_editor]
    {"SidePanel", "de", "Windows", "contrast", "Austrittsachse"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 22,733 [point_editor]
    {"SidePanel", "en", "Windows", "contrast", "Branch"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 23,491 [point_editor]
    {"SidePanel", "tr", "Windows", "contrast", "Dal"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 23,491 [point_editor]
    {"SidePanel", "en", "Windows", "contrast", "Direction"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 23,542 [point_editor]
    {"SidePanel", "en", "Windows", "contrast", "Distance"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 23,556 [point_editor]
    {"SidePanel", "de", "Windows", "contrast", "ERWEITERT"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 61,364 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel", "en", "Windows", "contrast", "Exit axis"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 23,649 [point_editor]
    {"SidePanel", "tr", "Windows", "contrast", "GELİŞMİŞ"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 60,280 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel", "en", "Windows", "contrast", "Hover a row: explanation"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 22,682 [point_editor]
    {"SidePanel", "tr", "Windows", "contrast", "KONUM"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 22,443 [point_editor]
    {"SidePanel", "tr", "Windows", "contrast", "Konum"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 23,463 [point_editor]
    {"SidePanel", "tr", "Windows", "contrast", "Mesafe"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 23,556 [point_editor]
    {"SidePanel", "tr", "Windows", "contrast", "Nokta"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 23,570 [point_editor]
    {"SidePanel", "tr", "Koyu", "contrast", "Nokta #"},  // contrast 2.18: text (5, 80, 167) on (24, 29, 37) at 22,385 [point_editor]
    {"SidePanel", "*", "Windows", "contrast", "Normal"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 23,477 [point_editor]
    {"SidePanel", "de", "Windows", "contrast", "POSITION"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 22,443 [point_editor]
    {"SidePanel", "en", "Windows", "contrast", "POSITION"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 22,443 [point_editor]
    {"SidePanel", "en", "Windows", "contrast", "Point"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 23,570 [point_editor]
    {"SidePanel", "en", "Koyu", "contrast", "Point #"},  // contrast 2.18: text (5, 80, 167) on (24, 29, 37) at 22,385 [point_editor]
    {"SidePanel", "de", "Windows", "contrast", "Position"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 23,463 [point_editor]
    {"SidePanel", "en", "Windows", "contrast", "Position"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 23,463 [point_editor]
    {"SidePanel", "de", "Windows", "contrast", "Punkt"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 23,654 [point_editor]
    {"SidePanel", "de", "Koyu", "contrast", "Punkt #"},  // contrast 2.18: text (5, 80, 167) on (24, 29, 37) at 22,469 [point_editor]
    {"SidePanel", "en", "Windows", "contrast", "RETRACT"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 22,601 [point_editor]
    {"SidePanel", "en", "Windows", "contrast", "Redo"},  // contrast 4.37: text (102, 102, 111) on (225, 225, 233) at 299,147 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel", "de", "Windows", "contrast", "Richtung"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 23,626 [point_editor]
    {"SidePanel", "de", "Windows", "contrast", "RÜCKZUG"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 22,685 [point_editor]
    {"SidePanel", "en", "Windows", "contrast", "SELECTED ITEM"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 60,346 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel", "tr", "Windows", "contrast", "SEÇİLİ ÖĞE"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 60,346 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel", "tr", "Windows", "contrast", "Satırın üzerine gel: açıklama"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 22,681 [point_editor]
    {"SidePanel", "tr", "Windows", "contrast", "UZAKLAŞMA"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 22,601 [point_editor]
    {"SidePanel", "de", "Windows", "contrast", "Vor"},  // contrast 4.37: text (102, 102, 111) on (225, 225, 233) at 302,231 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel", "tr", "Windows", "contrast", "YAKLAŞMA"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 21,522 [point_editor]
    {"SidePanel", "tr", "Windows", "contrast", "Yön"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 21,542 [point_editor]
    {"SidePanel", "de", "Windows", "contrast", "Zweig"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 22,575 [point_editor]
    {"SidePanel", "tr", "Windows", "contrast", "Çıkış ekseni"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 22,649 [point_editor]
    {"SidePanel", "de", "Windows", "contrast", "Über eine Zeile fahren: Erklärung"},  // contrast 3.98: text (104, 104, 112) on (218, 218, 228) at 22,764 [point_editor]
    {"SidePanel", "tr", "Windows", "contrast", "İleri"},  // contrast 4.37: text (102, 102, 111) on (225, 225, 233) at 302,145 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel", "*", "*", "overflow", ""},  // content 326 × 953 in a window of 360 × 687 (scrolls) [circle_tool, point_editor]
    {"SidePanel", "*", "*", "overflow-y", ""},  // content 322 × 954 in a window of 360 × 687 (scrolls) [branch_settings, circle_edit, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel/plan_tree_0C9DF8B8", "de", "*", "clipped", "# # # # # #"},  // cut by its clip rectangle at 251,798 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel/plan_tree_0C9DF8B8", "de", "*", "clipped", "Auto"},  // cut by its clip rectangle at 128,796 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel/plan_tree_0C9DF8B8", "de", "*", "clipped", "Punkt #"},  // cut by its clip rectangle at 79,796 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel/plan_tree_0C9DF8B8", "de", "*", "contrast", "# # # # # #"},  // contrast 2.41: text (104, 104, 112) on (171, 171, 174) at 251,798 [model_opening]
    {"SidePanel/plan_tree_0C9DF8B8", "de", "*", "contrast", "Auto"},  // contrast 2.41: text (104, 104, 112) on (171, 171, 174) at 128,796 [model_opening]
    {"collision_confirm", "de", "*", "contrast", "In der Simulation stößt der Taster auf dem Weg zu diesen Punkten an das Teil:"},  // contrast 4.25: text (224, 90, 78) on (52, 30, 30) at 589,388 [collision_confirm]
    {"collision_confirm", "en", "*", "contrast", "In the simulation the probe hits the part on its way to these points:"},  // contrast 4.25: text (224, 90, 78) on (52, 30, 30) at 622,346 [collision_confirm]
    {"collision_confirm", "tr", "*", "contrast", "Simülasyonda prob bu noktalara giderken parçaya çarpıyor:"},  // contrast 4.25: text (224, 90, 78) on (52, 30, 30) at 640,346 [collision_confirm]
    {"collision_confirm", "de", "*", "contrast", "⚠ ACHTUNG — KOLLISION"},  // contrast 4.25: text (224, 90, 78) on (52, 30, 30) at 589,346 [collision_confirm]
    {"collision_confirm", "en", "*", "contrast", "⚠ CAUTION — COLLISION"},  // contrast 4.25: text (224, 90, 78) on (52, 30, 30) at 622,304 [collision_confirm]
    {"collision_confirm", "tr", "*", "contrast", "⚠ DİKKAT — ÇARPIŞMA"},  // contrast 4.25: text (224, 90, 78) on (52, 30, 30) at 640,304 [collision_confirm]
    {"feature_wizard/tool_body_302F7E88", "tr", "Windows", "contrast", "⚠ Algılanan özellik yok."},  // contrast 3.43: text (200, 100, 80) on (240, 240, 245) at 20,207 [feature_wizard]
    {"feature_wizard/tool_body_302F7E88", "de", "Windows", "contrast", "⚠ Kein Merkmal erkannt."},  // contrast 3.43: text (200, 100, 80) on (240, 240, 245) at 20,283 [feature_wizard]
    {"feature_wizard/tool_body_302F7E88", "en", "Windows", "contrast", "⚠ No feature recognised."},  // contrast 3.43: text (200, 100, 80) on (240, 240, 245) at 20,207 [feature_wizard]
    {"results_window", "en", "Windows", "contrast", "Fail #"},  // contrast 3.22: text (224, 90, 78) on (240, 240, 245) at 159,412 [results_window]
    {"results_window", "de", "Windows", "contrast", "In Ordnung #"},  // contrast 2.01: text (95, 191, 122) on (240, 240, 245) at 21,488 [results_window]
    {"results_window", "de", "Windows", "contrast", "Nicht in Ordnung #"},  // contrast 3.22: text (224, 90, 78) on (240, 240, 245) at 205,488 [results_window]
    {"results_window", "en", "Windows", "contrast", "Pass #"},  // contrast 2.01: text (95, 191, 122) on (240, 240, 245) at 21,412 [results_window]
    {"results_window", "tr", "Windows", "contrast", "Uyarı #"},  // contrast 2.03: text (220, 160, 30) on (240, 240, 245) at 89,412 [results_window]
    {"results_window", "tr", "Windows", "contrast", "Uygun #"},  // contrast 2.01: text (95, 191, 122) on (240, 240, 245) at 21,412 [results_window]
    {"results_window", "tr", "Windows", "contrast", "Uygun değil #"},  // contrast 3.22: text (224, 90, 78) on (240, 240, 245) at 150,412 [results_window]
    {"results_window", "en", "Windows", "contrast", "Warning #"},  // contrast 2.03: text (220, 160, 30) on (240, 240, 245) at 77,412 [results_window]
    {"results_window", "de", "Windows", "contrast", "Warnung #"},  // contrast 2.03: text (220, 160, 30) on (240, 240, 245) at 119,488 [results_window]
    {"results_window", "*", "*", "overflow-y", ""},  // content 590 × 806 in a window of 620 × 560 (scrolls) [results_window]
    {"results_window/results_features_E4FA09B5", "*", "Windows", "contrast", "-#.#"},  // contrast 2.03: text (220, 160, 30) on (240, 240, 245) at 376,608 [results_window]
    {"results_window/results_features_E4FA09B5", "tr", "Windows", "contrast", "Uyarı"},  // contrast 2.03: text (220, 160, 30) on (240, 240, 245) at 72,604 [results_window]
    {"results_window/results_features_E4FA09B5", "en", "Windows", "contrast", "Warning"},  // contrast 2.03: text (220, 160, 30) on (240, 240, 245) at 79,617 [results_window]
    {"results_window/results_features_E4FA09B5", "de", "Windows", "contrast", "Warnung"},  // contrast 2.03: text (220, 160, 30) on (240, 240, 245) at 84,693 [results_window]
    {"ring_window", "de", "Windows", "contrast", "» # Punkte · #.#° Start · #.#° Schritt (Bogen #°)"},  // contrast 3.05: text (120, 140, 160) on (240, 240, 245) at 21,505 [circle_edit]
    {"ring_window", "tr", "Windows", "contrast", "» # nokta · #.#° başlangıç · #.#° artış (yay #°)"},  // contrast 3.05: text (120, 140, 160) on (240, 240, 245) at 21,429 [circle_edit]
    {"ring_window", "en", "Windows", "contrast", "» # points · #.#° start · #.#° step (arc #°)"},  // contrast 3.05: text (120, 140, 160) on (240, 240, 245) at 21,429 [circle_edit]
    {"ring_window/tool_body_51BD7AC0", "en", "Windows", "contrast", "Angle step:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 368,389 [circle_edit]
    {"ring_window/tool_body_51BD7AC0", "de", "Windows", "contrast", "Anzahl Punkte:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 368,337 [circle_edit]
    {"ring_window/tool_body_51BD7AC0", "tr", "Windows", "contrast", "Açı artışı:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 368,389 [circle_edit]
    {"ring_window/tool_body_51BD7AC0", "tr", "Windows", "contrast", "Başlangıç açısı:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 369,293 [circle_edit]
    {"ring_window/tool_body_51BD7AC0", "en", "Windows", "contrast", "Diameter (mm):"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 369,357 [circle_edit]
    {"ring_window/tool_body_51BD7AC0", "de", "Windows", "contrast", "Durchmesser (mm):"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 369,433 [circle_edit]
    {"ring_window/tool_body_51BD7AC0", "en", "Windows", "contrast", "Measuring height Z:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 369,325 [circle_edit]
    {"ring_window/tool_body_51BD7AC0", "de", "Windows", "contrast", "Messhöhe Z:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 369,401 [circle_edit]
    {"ring_window/tool_body_51BD7AC0", "tr", "Windows", "contrast", "Nokta sayısı:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 369,261 [circle_edit]
    {"ring_window/tool_body_51BD7AC0", "en", "Windows", "contrast", "Number of points:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 369,261 [circle_edit]
    {"ring_window/tool_body_51BD7AC0", "en", "Windows", "contrast", "Start angle:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 368,293 [circle_edit]
    {"ring_window/tool_body_51BD7AC0", "de", "Windows", "contrast", "Startwinkel:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 368,369 [circle_edit]
    {"ring_window/tool_body_51BD7AC0", "de", "Windows", "contrast", "Winkelschritt:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 368,465 [circle_edit]
    {"ring_window/tool_body_51BD7AC0", "tr", "Windows", "contrast", "Çap (mm):"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 368,357 [circle_edit]
    {"ring_window/tool_body_51BD7AC0", "tr", "Windows", "contrast", "Ölçüm yüksekliği Z:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 368,323 [circle_edit]
    {"velmorandix_code_window", "de", "Windows", "contrast", "NC aktuell"},  // contrast 2.01: text (95, 191, 122) on (240, 240, 245) at 826,241 [code_window]
    {"velmorandix_code_window", "tr", "Windows", "contrast", "NC güncel"},  // contrast 2.01: text (95, 191, 122) on (240, 240, 245) at 793,169 [code_window]
    {"velmorandix_code_window", "en", "Windows", "contrast", "NC up to date"},  // contrast 2.01: text (95, 191, 122) on (240, 240, 245) at 797,169 [code_window]
    {"velmorandix_code_window", "de", "*", "contrast", "~# min # s · # Punkte · Eilgang # mm / Messen # mm"},  // contrast 1.31: text (104, 104, 112) on (160, 45, 45) at 890,244 [code_window]
    {"velmorandix_code_window/code_view_C9302B3F/code_editor_BC8EC638", "*", "*", "clipped", "F#"},  // cut by its clip rectangle at 725,668 [code_window]
    {"velmorandix_code_window/code_view_C9302B3F/code_editor_BC8EC638", "*", "*", "clipped", "G# X# Y# Z#"},  // cut by its clip rectangle at 608,668 [code_window]
    {"velmorandix_code_window/code_view_C9302B3F/code_editor_BC8EC638", "*", "*", "overflow-x", ""},  // content 674 × 1899 in a window of 664 × 1912 [code_window]
    {"velmorandix_sim_window", "de", "*", "contrast", "# Punkte ausgewählt"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,209 [simulation]
    {"velmorandix_sim_window", "tr", "*", "contrast", "# nokta seçili"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,209 [simulation]
    {"velmorandix_sim_window", "en", "*", "contrast", "# points selected"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,209 [simulation]
    {"velmorandix_sim_window", "de", "*", "contrast", "Geschwindigkeit:"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,510 [simulation]
    {"velmorandix_sim_window", "tr", "*", "contrast", "Hız:"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 33,510 [simulation]
    {"velmorandix_sim_window", "en", "*", "contrast", "Part Z# = #.# mm (bottom face)"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 33,189 [simulation]
    {"velmorandix_sim_window", "tr", "*", "contrast", "Parça Z# = #.# mm (alt yüzey)"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 33,189 [simulation]
    {"velmorandix_sim_window", "de", "*", "contrast", "Schritt #/# · Sichere Maschinenposition"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,416 [simulation]
    {"velmorandix_sim_window", "en", "*", "contrast", "Speed:"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,510 [simulation]
    {"velmorandix_sim_window", "de", "*", "contrast", "Teil Z# = #.# mm (Unterseite)"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 31,189 [simulation]
    {"velmorandix_sim_window", "tr", "*", "contrast", "adım #/# · Makine güvenli konumu"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,417 [simulation]
    {"velmorandix_sim_window", "en", "*", "contrast", "step #/# · Machine safe position"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,417 [simulation]
    {"velmorandix_sim_window", "de", "*", "contrast", "▶ Abspielen"},  // contrast 1.96: text (235, 238, 245) on (95, 191, 122) at 42,461 [simulation]
    {"velmorandix_sim_window", "tr", "*", "contrast", "▶ Oynat"},  // contrast 1.96: text (235, 238, 245) on (95, 191, 122) at 51,461 [simulation]
    {"velmorandix_sim_window", "en", "*", "contrast", "▶ Play"},  // contrast 1.96: text (235, 238, 245) on (95, 191, 122) at 57,461 [simulation]
    {"velmorandix_sim_window/sim_playback_status_4399DE67", "en", "*", "contrast", "/ part · fixture and spindle not included"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,290 [simulation]
    {"velmorandix_sim_window/sim_playback_status_4399DE67", "de", "*", "contrast", "Bei Kollision anhalten: EIN"},  // contrast 3.15: text (235, 238, 245) on (224, 90, 78) at 43,328 [simulation]
    {"velmorandix_sim_window/sim_playback_status_4399DE67", "en", "*", "contrast", "Check covers: stylus ball + stylus shank + probe body"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,277 [simulation]
    {"velmorandix_sim_window/sim_playback_status_4399DE67", "de", "Windows", "contrast", "GIF aufnehmen"},  // contrast 1.01: text (215, 220, 235) on (218, 218, 228) at 42,361 [simulation]
    {"velmorandix_sim_window/sim_playback_status_4399DE67", "tr", "Windows", "contrast", "GIF kaydet"},  // contrast 1.01: text (215, 220, 235) on (218, 218, 228) at 208,316 [simulation]
    {"velmorandix_sim_window/sim_playback_status_4399DE67", "tr", "*", "contrast", "Kaynak: nokta planı · dünya koordinatlı yol"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 33,257 [simulation]
    {"velmorandix_sim_window/sim_playback_status_4399DE67", "tr", "*", "contrast", "Kontrol kapsamı: styli + stylus sapı + prob gövdesi /"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 33,277 [simulation]
    {"velmorandix_sim_window/sim_playback_status_4399DE67", "de", "*", "contrast", "Prüfumfang: Tastkugel + Taststiftschaft +"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 33,277 [simulation]
    {"velmorandix_sim_window/sim_playback_status_4399DE67", "de", "*", "contrast", "Quelle: Punkteplan · Weg in Weltkoordinaten"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,257 [simulation]
    {"velmorandix_sim_window/sim_playback_status_4399DE67", "en", "Windows", "contrast", "Record GIF"},  // contrast 1.01: text (215, 220, 235) on (218, 218, 228) at 203,316 [simulation]
    {"velmorandix_sim_window/sim_playback_status_4399DE67", "en", "*", "contrast", "Source: point plan · path in world coordinates"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,257 [simulation]
    {"velmorandix_sim_window/sim_playback_status_4399DE67", "en", "*", "contrast", "Stop on collision: ON"},  // contrast 3.15: text (235, 238, 245) on (224, 90, 78) at 42,316 [simulation]
    {"velmorandix_sim_window/sim_playback_status_4399DE67", "de", "*", "contrast", "Tasterkörper / Teil · Vorrichtung und Spindel nicht"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 31,290 [simulation]
    {"velmorandix_sim_window/sim_playback_status_4399DE67", "de", "*", "contrast", "enthalten"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,303 [simulation]
    {"velmorandix_sim_window/sim_playback_status_4399DE67", "tr", "*", "contrast", "parça · fikstür ve iş mili dahil değil"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,290 [simulation]
    {"velmorandix_sim_window/sim_playback_status_4399DE67", "tr", "*", "contrast", "Çarpışmada dur: AÇIK"},  // contrast 3.15: text (235, 238, 245) on (224, 90, 78) at 42,316 [simulation]
    {"velmorandix_top_bar", "*", "Koyu", "contrast", "andix"},  // contrast 2.34: text (5, 80, 167) on (18, 22, 28) at 95,34 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"velmorandix_view_cube", "en", "Koyu", "contrast", "FRONT"},  // contrast 3.82: text (82, 88, 99) on (188, 189, 196) at 1161,197 [code_window]
    {"velmorandix_view_cube", "de", "*", "contrast", "OBEN"},  // contrast 3.84: text (85, 87, 98) on (207, 184, 189) at 1187,248 [code_window, model_opening]
    {"velmorandix_view_cube", "de", "Koyu", "contrast", "RECHTS"},  // contrast 3.77: text (81, 88, 99) on (187, 187, 194) at 1199,281 [code_window]
    {"velmorandix_view_cube", "en", "Koyu", "contrast", "RIGHT"},  // contrast 3.82: text (82, 88, 99) on (188, 189, 196) at 1203,197 [code_window]
    {"velmorandix_view_cube", "tr", "Koyu", "contrast", "SAĞ"},  // contrast 3.82: text (82, 88, 99) on (188, 189, 196) at 1208,196 [code_window]
    {"velmorandix_view_cube", "en", "*", "contrast", "TOP"},  // contrast 3.84: text (85, 87, 98) on (207, 184, 189) at 1189,164 [code_window, model_opening]
    {"velmorandix_view_cube", "de", "Koyu", "contrast", "VORNE"},  // contrast 3.77: text (81, 88, 99) on (187, 187, 194) at 1161,281 [code_window]
    {"velmorandix_view_cube", "*", "*", "contrast", "X"},  // contrast 3.02: text (222, 86, 86) on (229, 230, 231) at 1216,239 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"velmorandix_view_cube", "*", "*", "contrast", "Y"},  // contrast 2.11: text (79, 183, 96) on (233, 233, 239) at 1216,192 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"velmorandix_view_cube", "*", "*", "contrast", "Z"},  // contrast 3.59: text (80, 120, 234) on (240, 242, 248) at 1153,132 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, width_tool]
    {"velmorandix_view_cube", "tr", "Koyu", "contrast", "ÖN"},  // contrast 3.82: text (82, 88, 99) on (188, 189, 196) at 1170,195 [code_window]
    {"velmorandix_view_cube", "tr", "*", "contrast", "ÜST"},  // contrast 3.84: text (85, 87, 98) on (207, 184, 189) at 1191,162 [code_window, model_opening]
    {" Line measurement/tool_body_275E5294", "en", "Windows", "contrast", "⚠ Two points are not selected."},  // contrast 3.43: text (200, 100, 80) on (240, 240, 245) at 20,207 [line_tool, tooltip_close_button]
    {" Linienmessung/tool_body_EC9D19DE", "de", "Windows", "contrast", "⚠ Keine zwei Punkte gewählt."},  // contrast 3.43: text (200, 100, 80) on (240, 240, 245) at 20,291 [line_tool, tooltip_close_button]
    {" Çizgi Ölçümü/tool_body_EF1BE9C0", "tr", "Windows", "contrast", "⚠ # nokta seçilmedi."},  // contrast 3.43: text (200, 100, 80) on (240, 240, 245) at 20,207 [line_tool, tooltip_close_button]
};

bool matches(const KnownFailure& k, const Look& look, const Finding& f) {
    const auto field = [](const char* want, const std::string& have) { return std::string(want) == "*" || have == want; };
    return field(k.window, f.window) && field(k.language, look.language) && field(k.theme, look.theme) && field(k.check, f.check) &&
           field(k.item, f.item);
}

// The drilled box with a Fanuc machine, one measuring branch of top and side points around a
// circle feature of the hole, the program generated and a machine report imported.
struct Session {
    DrilledBoxProgram box;
    Program& program;
    GuiDriver gui;
    Look look;
    draw_audit::Auditor auditor;
    fs::path shots;
    // Findings by key, with the scenes they were seen in.
    std::map<std::tuple<std::string, std::string, std::string>, std::pair<Finding, std::set<std::string>>> findings;

    explicit Session(const fs::path& shot_dir)
        : box("vx_every_window"), program(*box.program), gui(program), look(looks[0]), auditor(*gui.context().imgui()), shots(shot_dir) {
        // The windows are under test, not the model's edges: a single-sampled scene keeps the
        // software renderer's frames short.
        program.app.world().resource<render::Msaa>().samples = 1;
        plan();
    }

    // The language and theme switched over in the running program.
    void wear(const Look& l) {
        look = l;
        state().language = look.language;
        state().ui_theme = look.theme;
        findings.clear();
        settle(3);
    }

    void plan() {
        AppStateRes& state = program.state();
        std::vector<ProbePoint> points = {branch_point(1, {8, 8, 20}, {0, 0, 1}, "-Z"), branch_point(2, {34, 8, 20}, {0, 0, 1}, "-Z"),
                                          branch_point(3, {30, 25, 20}, {0, 0, 1}, "-Z"), branch_point(4, {10, 0, 10}, {0, -1, 0}, "normal")};
        CircleFeature hole;
        hole.id = 1;
        hole.name = "D1";
        hole.center = {20, 15, 10};
        hole.normal = {0, 0, 1};
        hole.radius = 5.0f;
        hole.is_inner = true;
        hole.point_count = 4;
        for (std::uint64_t i = 0; i < 4; ++i) {
            const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 2.0f;
            const Vec3 radial{std::cos(a), std::sin(a), 0.0f};
            points.push_back(branch_point(5 + i, Vec3{20, 15, 10} + 5.0f * radial, -1.0f * radial, "normal"));
            hole.point_ids.push_back(5 + i);
        }
        state.circles = {hole};
        state.next_feature_id = 2;
        EXPECT_TRUE(plan_fanuc_branch(state, points));
        const MeasuringPlan plan = build_plan_points(state);
        std::string report = "%\nPOPEN\n";
        for (std::size_t i = 0; i < plan.points.size(); ++i) {
            const ProbePoint& p = plan.points[i];
            const float off = i == 1 ? 0.09f : 0.004f * static_cast<float>(i);
            report += fmt::format("NOKTA {}: X= {:.4f} Y= {:.4f} Z= {:.4f}\n", i + 1, p.pos.x + off * p.normal.x,
                                  p.pos.y + off * p.normal.y, p.pos.z + off * p.normal.z);
        }
        EXPECT_TRUE(import_machine_report_bytes(state, box.dir / "olcum_1.txt", report, plan_digest(state)))
            << state.results_import_failure.value_or("");
        settle(2);
    }

    AppStateRes& state() { return program.state(); }

    // The pointer parked over an empty part of the view, the toast gone, a few frames for the
    // windows to settle at their sizes.
    void settle(int n = 4) {
        glfwSetCursorPos(gui.window(), 1250.0, 420.0);
        state().toast_text.reset();
        state().toast_timer = 0.0f;
        gui.frames(n);
    }

    void hover(const std::string& label) {
        const gui::ItemRecord* item = gui.find(label);
        ASSERT_NE(item, nullptr) << label;
        glfwSetCursorPos(gui.window(), item->centre().x, item->centre().y);
        gui.frames(2);
    }

    void right_click_at(ImVec2 at) {
        glfwSetCursorPos(gui.window(), at.x, at.y);
        gui.frames(1);
        gui.context().make_current();
        ImGui_ImplGlfw_MouseButtonCallback(gui.window(), GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);
        gui.frames(1);
        ImGui_ImplGlfw_MouseButtonCallback(gui.window(), GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE, 0);
        gui.frames(1);
    }

    // The frame as it stands: its screenshot kept, what the GUI drew audited.
    void capture(const std::string& scene) {
        state().toast_text.reset();
        const render::Image shot = program.screenshot();
        gui.context().item_log().end_frame();
        ASSERT_EQ(shot.width, 1280u);
        ASSERT_EQ(shot.height, 800u);
        (void)render::write_png(shot, shots / fmt::format("{}_{}_{}.png", scene, look.language, look.theme == std::string("Koyu") ? "dark" : "light"));
        gui.context().make_current();
        const ImDrawData* data = ImGui::GetDrawData();
        ASSERT_NE(data, nullptr) << scene;
        for (Finding& f : auditor.audit(*data, shot)) {
            auto [it, fresh] = findings.try_emplace({f.window, f.check, f.item}, f, std::set<std::string>{});
            it->second.second.insert(scene);
        }
    }
};

// Opens each window in turn, captures it and closes it again.
void visit_every_window(Session& s) {
    AppStateRes& state = s.state();
    fs::path worker;
    // The pointer stays where `open` left it (over a button for its tooltip); `close` is followed by
    // frames with the pointer parked again.
    const auto scene = [&](const std::string& name, const std::function<void()>& open, const std::function<void()>& close,
                           int frames_after_open = 2) {
        SCOPED_TRACE(name);
        std::cerr << s.look.language << " " << s.look.theme << ": " << name << std::endl;
        open();
        s.gui.frames(frames_after_open);
        s.capture(name);
        close();
        s.settle(0);
    };
    const auto close_menus = [&] {
        s.gui.context().make_current();
        if (!GImGui->OpenPopupStack.empty()) ImGui::ClosePopupToLevel(0, false);
    };
    const auto flag = [&](const std::string& name, bool& open_flag) {
        scene(name, [&] { open_flag = true; }, [&] { open_flag = false; });
    };

    scene("main", [] {}, [] {});

    // The tooltips of the main buttons: the toolbar's tools, the navigation toolbar, the view cube.
    std::vector<std::string> tips;
    s.gui.frames(1);
    // The first and last tools of the top bar, the navigation toolbar's ends and the cube's home
    // button: the tooltips nearest the window's edges.
    std::vector<std::string> tools;
    for (const gui::ItemRecord& item : s.gui.context().item_log().last_frame()) {
        if (item.label.starts_with("tool_")) tools.push_back(item.label);
    }
    ASSERT_GT(tools.size(), 2u);
    tips = {tools.front(), tools.back(), "##nav_orbit", "##nav_grid", "##cube_home"};
    for (const std::string& tip : tips) {
        scene("tooltip_" + (tip.starts_with("##") ? tip.substr(2) : tip), [&] { s.hover(tip); }, [] {});
    }

    scene("point_editor", [&] { open_point_editor(state, 0); }, [&] { state.editing_point_id.reset(); state.selection.reset(); });
    flag("circle_tool", state.show_ring_window);
    scene("circle_edit", [&] { state.ring_edit_id = 1; state.show_ring_window = true; },
          [&] { state.ring_edit_id.reset(); state.show_ring_window = false; });
    flag("width_tool", state.show_width_window);
    flag("line_tool", state.show_line_window);
    scene("tooltip_close_button", [&] { state.show_line_window = true; s.gui.frames(2); s.hover("× Kapat"); },
          [&] { state.show_line_window = false; });
    scene("distance_tool", [&] { state.pick_mode = PickMode::Distance; }, [&] { state.pick_mode = PickMode::Orbit; });
    scene("branch_settings", [&] { state.editing_branch = 1; }, [&] { state.editing_branch.reset(); });
    flag("feature_wizard", state.feature_wizard_open);
    flag("new_branch", state.new_branch_open);
    flag("code_window", state.code_window_open);
    flag("collision_confirm", state.collision_confirm_open);
    {
        Simulation& sim = s.program.app.world().resource<Simulation>();
        scene("simulation", [&] { sim.window_open = true; prepare_simulation(state, sim); }, [&] { sim.window_open = false; });
    }
    flag("results_window", state.show_results_window);
    flag("machine_library", state.show_machine_library);
    scene("machine_editor",
          [&] { state.show_machine_library = true; state.editor_machine = state.machines[0]; state.editor_machine_index = 0; }, [] {});
    // The editor's sections scroll inside the window: down to the templates, opened, and on to the end.
    scene("machine_editor_templates",
          [&] {
              s.gui.wheel_over("machine_section_basics", -40.0);
              if (s.gui.find("machine_section_templates") != nullptr) EXPECT_TRUE(s.gui.click("machine_section_templates"));
              s.gui.wheel_over("machine_section_templates", -40.0);
          },
          [&] { state.editor_machine.reset(); state.editor_machine_index.reset(); state.show_machine_library = false; });
    flag("settings", state.show_settings_window);
    flag("command_palette", state.palette_open);
    flag("unsaved_prompt", state.show_unsaved_prompt);
    scene("generation_messages",
          [&] {
              state.generation_messages = {{MessageSeverity::Warning, "⚠ 2 nokta için yaklaşım yönü otomatik seçildi."},
                                           {MessageSeverity::Blocking, "⛔ Aktif makine seçilmedi — Makine Kütüphanesinden bir makine seçin."}};
              state.show_generation_messages = true;
          },
          [&] { state.show_generation_messages = false; });

    // Menus and popups.
    scene("tree_menu",
          [&] {
              const gui::ItemRecord* icon = s.gui.find("tree_icon_g_1");
              ASSERT_NE(icon, nullptr);
              s.right_click_at({icon->max.x + 30.0f, icon->centre().y});
          },
          close_menus);
    for (const char* button : {"##nav_view_style", "##nav_grid", "##cube_options"}) {
        scene(std::string("popup_") + (button + 2), [&] { EXPECT_TRUE(s.gui.click(button)); s.gui.frames(2); },
              close_menus);
    }
    scene("view_cube_menu",
          [&] {
              const gui::ItemRecord* cube = s.gui.find("##view_cube");
              ASSERT_NE(cube, nullptr);
              s.right_click_at(cube->centre());
          },
          close_menus);

    // The model opening window, while an import worker that takes its time (a script that only
    // waits) reads the file; the opening is then cancelled and the plan stays.
    scene("model_opening",
          [&] {
              const fs::path slow = s.box.dir / "slow_worker.sh";
              std::ofstream(slow) << "#!/bin/sh\nsleep 30\nexit 1\n";
              fs::permissions(slow, fs::perms::owner_all);
              worker = import_worker_binary();
              set_import_worker_binary(slow);
              state.unsaved_changes_confirmed = true;
              s.program.dialogs->file_answers.push_back(s.box.dir / "part.step");
              state.pending_tool_press = "open";
              for (int i = 0; i < 20 && !state.model_opening; ++i) s.gui.frames(1);
              EXPECT_TRUE(state.model_opening);
          },
          [&] {
              cancel_model_opening(state, s.program.app.world().resource<MeshHandles>());
              set_import_worker_binary(worker);
              s.program.wait_for_opening();
              EXPECT_FALSE(state.points.empty());
          });
}

} // namespace

TEST(EveryWindowScreen, FitsTheWindowAndReadsInEveryLanguageAndTheme) {
    const fs::path shots = fs::path(VX_BINARY_DIR) / "screen_output" / "every_window";
    fs::create_directories(shots);
    std::vector<std::pair<Look, Finding>> unexpected;
    std::vector<std::tuple<Look, Finding, std::string>> all;
    std::set<const KnownFailure*> used;
    // VX_EVERY_WINDOW_LOOKS="en:Koyu,de:Windows" runs only those looks (a quick look at one fix).
    std::vector<Look> chosen;
    const std::string only = std::getenv("VX_EVERY_WINDOW_LOOKS") ? std::getenv("VX_EVERY_WINDOW_LOOKS") : "";
    for (const Look& look : looks) {
        if (only.empty() || only.find(std::string(look.language) + ":" + look.theme) != std::string::npos) chosen.push_back(look);
    }
    Session session(shots);
    for (const Look& look : chosen) {
        SCOPED_TRACE(std::string(look.language) + " " + look.theme);
        session.wear(look);
        visit_every_window(session);
        for (const auto& [key, seen] : session.findings) {
            std::string scenes;
            for (const std::string& name : seen.second) scenes += (scenes.empty() ? "" : ", ") + name;
            all.emplace_back(look, seen.first, scenes);
            std::cout << "finding\t" << look.language << "\t" << look.theme << "\t" << seen.first.window << "\t" << seen.first.check
                      << "\t" << seen.first.item << "\t" << seen.first.detail << " [" << scenes << "]" << std::endl;
            bool known = false;
            for (const KnownFailure& k : known_failures) {
                if (matches(k, look, seen.first)) {
                    known = true;
                    used.insert(&k);
                }
            }
            if (!known) unexpected.emplace_back(look, seen.first);
        }
    }

    // Every finding, the known ones too, as rows of the list above: one row for a fault seen the
    // same way in every language or both themes.
    std::map<std::tuple<std::string, std::string, std::string>, std::map<std::string, std::set<std::string>>> rows;
    std::map<std::tuple<std::string, std::string, std::string>, std::string> details;
    for (const auto& [look, f, scenes] : all) {
        rows[{f.window, f.check, f.item}][look.language].insert(look.theme);
        details.try_emplace({f.window, f.check, f.item}, f.detail + " [" + scenes + "]");
    }
    std::cout << "---- findings (window, language, theme, check, item) ----\n";
    for (const auto& [key, by_language] : rows) {
        const auto& [window, check, item] = key;
        std::set<std::string> themes_everywhere = {"Windows", "Koyu"};
        for (const auto& [language, themes] : by_language) {
            std::set<std::string> both;
            for (const std::string& t : themes_everywhere) if (themes.count(t)) both.insert(t);
            themes_everywhere = both;
        }
        const bool every_language = by_language.size() == 3;
        const auto row = [&](const std::string& language, const std::string& theme) {
            std::cout << fmt::format("    {{\"{}\", \"{}\", \"{}\", \"{}\", \"{}\"}},  // {}\n", window, language, theme, check, item,
                                     details[key]);
        };
        if (every_language && themes_everywhere.size() == 2) {
            row("*", "*");
        } else if (every_language && themes_everywhere.size() == 1) {
            row("*", *themes_everywhere.begin());
            for (const auto& [language, themes] : by_language) {
                for (const std::string& t : themes) if (!themes_everywhere.count(t)) row(language, t);
            }
        } else {
            for (const auto& [language, themes] : by_language) {
                if (themes.size() == 2) row(language, "*");
                else for (const std::string& t : themes) row(language, t);
            }
        }
    }
    for (const KnownFailure& k : known_failures) {
        if (used.count(&k) || !only.empty()) continue;
        std::cout << fmt::format("mended (remove from the list): {} {} {} {} \"{}\"\n", k.window, k.language, k.theme, k.check, k.item);
    }
    for (const auto& [look, f] : unexpected) {
        ADD_FAILURE() << look.language << " " << look.theme << ": " << f.window << " " << f.check << " \"" << f.item << "\" — " << f.detail;
    }
}
