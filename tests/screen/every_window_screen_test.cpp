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
    {"##Popup_00a60ba7", "de", "Windows", "contrast", "Löschen"},  // contrast 3.22: text (224, 90, 78) on (240, 240, 245) at 149,777 [tree_menu]
    {"##Popup_00a60ba7", "en", "Windows", "contrast", "Delete"},  // contrast 3.22: text (224, 90, 78) on (240, 240, 245) at 149,702 [tree_menu]
    {"##Popup_00a60ba7", "tr", "Windows", "contrast", "Sil"},  // contrast 3.22: text (224, 90, 78) on (240, 240, 245) at 148,702 [tree_menu]
    {"##Popup_05205440", "*", "*", "outside", ""},  // window at 1151,342 .. 1371,646 [popup_nav_view_style]
    {"##Popup_05205440", "de", "*", "clipped", "Starke Kantenglättung"},  // cut by its clip rectangle at 1163,552 [popup_nav_view_style]
    {"##Popup_05205440", "de", "*", "clipped", "Umgebungsspiegelung"},  // cut by its clip rectangle at 1163,572 [popup_nav_view_style]
    {"##Popup_05205440", "de", "Windows", "contrast", "Flächenhervorhebung"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1164,624 [popup_nav_view_style]
    {"##Popup_05205440", "de", "Windows", "contrast", "Perspektivisch"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1164,504 [popup_nav_view_style]
    {"##Popup_05205440", "de", "Windows", "contrast", "Starke Kantenglättung"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1163,552 [popup_nav_view_style]
    {"##Popup_05205440", "de", "Windows", "contrast", "Umgebungsspiegelung"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1163,572 [popup_nav_view_style]
    {"##Popup_05205440", "de", "Windows", "contrast", "Volumen"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1163,376 [popup_nav_view_style]
    {"##Popup_05205440", "en", "*", "clipped", "Environment reflection"},  // cut by its clip rectangle at 1164,572 [popup_nav_view_style]
    {"##Popup_05205440", "en", "Windows", "contrast", "Environment reflection"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1164,572 [popup_nav_view_style]
    {"##Popup_05205440", "en", "Windows", "contrast", "Face highlight"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1164,624 [popup_nav_view_style]
    {"##Popup_05205440", "en", "Windows", "contrast", "Perspective"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1164,504 [popup_nav_view_style]
    {"##Popup_05205440", "en", "Windows", "contrast", "Solid"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1163,376 [popup_nav_view_style]
    {"##Popup_05205440", "en", "Windows", "contrast", "Strong anti-aliasing"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1163,552 [popup_nav_view_style]
    {"##Popup_05205440", "tr", "*", "clipped", "Güçlü kenar yumuşatm"},  // cut by its clip rectangle at 1163,552 [popup_nav_view_style]
    {"##Popup_05205440", "tr", "*", "clipped", "Ortam yansıması (met"},  // cut by its clip rectangle at 1163,572 [popup_nav_view_style]
    {"##Popup_05205440", "tr", "Windows", "contrast", "Güçlü kenar yumuşatm"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1163,552 [popup_nav_view_style]
    {"##Popup_05205440", "tr", "Windows", "contrast", "Katı"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1164,376 [popup_nav_view_style]
    {"##Popup_05205440", "tr", "Windows", "contrast", "Ortam yansıması (met"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1163,572 [popup_nav_view_style]
    {"##Popup_05205440", "tr", "Windows", "contrast", "Perspektif"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1164,504 [popup_nav_view_style]
    {"##Popup_05205440", "tr", "Windows", "contrast", "Yüzey vurgulama"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1162,624 [popup_nav_view_style]
    {"##Popup_d0d33dde", "*", "*", "outside", ""},  // window at 1192,550 .. 1433,646 [popup_nav_grid]
    {"##Popup_d0d33dde", "de", "*", "clipped", "Abstand: Auto"},  // cut by its clip rectangle at 1204,604 [popup_nav_grid]
    {"##Popup_d0d33dde", "de", "Windows", "contrast", "Abstand: Auto"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1204,604 [popup_nav_grid]
    {"##Popup_d0d33dde", "de", "Windows", "contrast", "Ein Aus"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1205,584 [popup_nav_grid]
    {"##Popup_d0d33dde", "en", "*", "clipped", "Spacing: Auto"},  // cut by its clip rectangle at 1204,604 [popup_nav_grid]
    {"##Popup_d0d33dde", "en", "Windows", "contrast", "Edge lines: O"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1205,624 [popup_nav_grid]
    {"##Popup_d0d33dde", "en", "Windows", "contrast", "On Off"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1204,584 [popup_nav_grid]
    {"##Popup_d0d33dde", "en", "Windows", "contrast", "Spacing: Auto"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1204,604 [popup_nav_grid]
    {"##Popup_d0d33dde", "tr", "*", "clipped", "Aralık: Oto #"},  // cut by its clip rectangle at 1204,604 [popup_nav_grid]
    {"##Popup_d0d33dde", "tr", "Windows", "contrast", "Aralık: Oto #"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1204,604 [popup_nav_grid]
    {"##Popup_d0d33dde", "tr", "Windows", "contrast", "Açık Kapalı"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1204,584 [popup_nav_grid]
    {"##Popup_db2d1ba1", "de", "*", "clipped", "Abstand: Auto # # # # # # mm"},  // cut by its clip rectangle at 1042,480 [view_cube_menu]
    {"##Popup_db2d1ba1", "de", "*", "clipped", "Würfelgröße: Klein Mittel Groß"},  // cut by its clip rectangle at 1042,528 [view_cube_menu]
    {"##Popup_db2d1ba1", "de", "Windows", "contrast", "Abstand: Auto # # # # # # mm"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1042,480 [view_cube_menu]
    {"##Popup_db2d1ba1", "de", "Windows", "contrast", "Ein Aus"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1043,460 [view_cube_menu]
    {"##Popup_db2d1ba1", "de", "Windows", "contrast", "Kantenlinien: Ein Aus"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1043,500 [view_cube_menu]
    {"##Popup_db2d1ba1", "de", "Windows", "contrast", "Perspektivisch"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1043,320 [view_cube_menu]
    {"##Popup_db2d1ba1", "de", "Windows", "contrast", "Würfelgröße: Klein Mittel Groß"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1042,528 [view_cube_menu]
    {"##Popup_db2d1ba1", "en", "*", "clipped", "Cube size: Small Medium Large"},  // cut by its clip rectangle at 1043,444 [view_cube_menu]
    {"##Popup_db2d1ba1", "en", "Windows", "contrast", "Cube size: Small Medium Large"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1043,444 [view_cube_menu]
    {"##Popup_db2d1ba1", "en", "Windows", "contrast", "Edge lines: On Off"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1044,416 [view_cube_menu]
    {"##Popup_db2d1ba1", "en", "Windows", "contrast", "On Off"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1043,376 [view_cube_menu]
    {"##Popup_db2d1ba1", "en", "Windows", "contrast", "Perspective"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1044,236 [view_cube_menu]
    {"##Popup_db2d1ba1", "en", "Windows", "contrast", "Spacing: Auto # # # # # # mm"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1043,396 [view_cube_menu]
    {"##Popup_db2d1ba1", "tr", "*", "clipped", "Aralık: Oto # # # # # # mm"},  // cut by its clip rectangle at 1060,396 [view_cube_menu]
    {"##Popup_db2d1ba1", "tr", "*", "clipped", "Açık Kapalı"},  // cut by its clip rectangle at 1060,376 [view_cube_menu]
    {"##Popup_db2d1ba1", "tr", "*", "clipped", "Küp boyutu: Küçük Orta Büyük"},  // cut by its clip rectangle at 1061,444 [view_cube_menu]
    {"##Popup_db2d1ba1", "tr", "Windows", "contrast", "Aralık: Oto # # # # # # mm"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1060,396 [view_cube_menu]
    {"##Popup_db2d1ba1", "tr", "Windows", "contrast", "Açık Kapalı"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1060,376 [view_cube_menu]
    {"##Popup_db2d1ba1", "tr", "Windows", "contrast", "Kenar çizgileri: Açık Kapalı"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1061,416 [view_cube_menu]
    {"##Popup_db2d1ba1", "tr", "Windows", "contrast", "Küp boyutu: Küçük Orta Büyük"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1061,444 [view_cube_menu]
    {"##Popup_db2d1ba1", "tr", "Windows", "contrast", "Perspektif"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1061,236 [view_cube_menu]
    {"##Popup_e9456458", "*", "*", "clipped", "Persp"},  // cut by its clip rectangle at 1253,307 [popup_cube_options]
    {"##Popup_e9456458", "*", "*", "outside", ""},  // window at 1252,265 .. 1472,525 [popup_cube_options]
    {"##Popup_e9456458", "*", "Windows", "contrast", "Persp"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1253,307 [popup_cube_options]
    {"##Popup_e9456458", "de", "*", "clipped", "Absta"},  // cut by its clip rectangle at 1252,551 [popup_cube_options]
    {"##Popup_e9456458", "de", "*", "clipped", "Ein A"},  // cut by its clip rectangle at 1253,531 [popup_cube_options]
    {"##Popup_e9456458", "de", "*", "clipped", "Kante"},  // cut by its clip rectangle at 1253,571 [popup_cube_options]
    {"##Popup_e9456458", "de", "*", "clipped", "Ortho"},  // cut by its clip rectangle at 1252,327 [popup_cube_options]
    {"##Popup_e9456458", "de", "*", "clipped", "Raste"},  // cut by its clip rectangle at 1253,511 [popup_cube_options]
    {"##Popup_e9456458", "de", "*", "clipped", "Star"},  // cut by its clip rectangle at 1262,477 [popup_cube_options]
    {"##Popup_e9456458", "de", "*", "clipped", "Würfe"},  // cut by its clip rectangle at 1252,599 [popup_cube_options]
    {"##Popup_e9456458", "de", "*", "clipped", "Zur"},  // cut by its clip rectangle at 1262,357 [popup_cube_options]
    {"##Popup_e9456458", "de", "Windows", "contrast", "Ein A"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1253,531 [popup_cube_options]
    {"##Popup_e9456458", "en", "*", "clipped", "Mak"},  // cut by its clip rectangle at 1263,361 [popup_cube_options]
    {"##Popup_e9456458", "en", "*", "clipped", "On O"},  // cut by its clip rectangle at 1252,447 [popup_cube_options]
    {"##Popup_e9456458", "en", "*", "clipped", "Ortho"},  // cut by its clip rectangle at 1252,327 [popup_cube_options]
    {"##Popup_e9456458", "en", "*", "clipped", "Res"},  // cut by its clip rectangle at 1263,393 [popup_cube_options]
    {"##Popup_e9456458", "en", "Windows", "contrast", "On O"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1252,447 [popup_cube_options]
    {"##Popup_e9456458", "tr", "*", "clipped", "Ana"},  // cut by its clip rectangle at 1262,273 [popup_cube_options]
    {"##Popup_e9456458", "tr", "*", "clipped", "Aralık"},  // cut by its clip rectangle at 1252,467 [popup_cube_options]
    {"##Popup_e9456458", "tr", "*", "clipped", "Açık"},  // cut by its clip rectangle at 1252,447 [popup_cube_options]
    {"##Popup_e9456458", "tr", "*", "clipped", "Izgara"},  // cut by its clip rectangle at 1253,427 [popup_cube_options]
    {"##Popup_e9456458", "tr", "*", "clipped", "Kenar"},  // cut by its clip rectangle at 1253,487 [popup_cube_options]
    {"##Popup_e9456458", "tr", "*", "clipped", "Küp b"},  // cut by its clip rectangle at 1253,515 [popup_cube_options]
    {"##Popup_e9456458", "tr", "*", "clipped", "Mev"},  // cut by its clip rectangle at 1263,361 [popup_cube_options]
    {"##Popup_e9456458", "tr", "*", "clipped", "Ortog"},  // cut by its clip rectangle at 1252,327 [popup_cube_options]
    {"##Popup_e9456458", "tr", "Windows", "contrast", "Açık"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 1252,447 [popup_cube_options]
    {"##Tooltip_00", "de", "Windows", "contrast", "Fenster schließen"},  // contrast 1.02: text (250, 240, 240) on (240, 240, 245) at 168,270 [tooltip_close_button]
    {"##Tooltip_00", "en", "*", "clipped", "Home view"},  // cut by its clip rectangle at 1160,132 [tooltip_cube_home]
    {"##Tooltip_00", "en", "Windows", "contrast", "Close the window"},  // contrast 1.02: text (250, 240, 240) on (240, 240, 245) at 172,186 [tooltip_close_button]
    {"##Tooltip_00", "tr", "*", "clipped", "Ana görünüm"},  // cut by its clip rectangle at 1159,132 [tooltip_cube_home]
    {"##Tooltip_00", "tr", "Windows", "contrast", "Pencereyi kapat"},  // contrast 1.02: text (250, 240, 240) on (240, 240, 245) at 119,186 [tooltip_close_button]
    {"+ Neuer Zweig", "de", "Koyu", "overflow-y", ""},  // content 410 × 417 in a window of 440 × 460 (scrolls) [new_branch]
    {"+ Neuer Zweig", "de", "Windows", "overflow", ""},  // content 416 × 417 in a window of 440 × 460 (scrolls) [new_branch]
    {"+ Neuer Zweig/new_branch_wizard_53622CF0", "de", "Windows", "contrast", "WAS MÖCHTEST DU TUN?"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 72,298 [new_branch]
    {"+ Neuer Zweig/new_branch_wizard_53622CF0", "de", "Windows", "contrast", "X"},  // contrast 4.10: text (123, 123, 131) on (252, 252, 255) at 125,486 [new_branch]
    {"+ Neuer Zweig/new_branch_wizard_53622CF0", "de", "Windows", "contrast", "Y"},  // contrast 4.10: text (123, 123, 131) on (252, 252, 255) at 101,456 [new_branch]
    {"+ Neuer Zweig/new_branch_wizard_53622CF0", "de", "Windows", "overflow-x", ""},  // content 410 × 484 in a window of 410 × 348 (scrolls) [new_branch]
    {"+ New Branch", "en", "Koyu", "overflow-y", ""},  // content 410 × 417 in a window of 440 × 460 (scrolls) [new_branch]
    {"+ New Branch", "en", "Windows", "overflow", ""},  // content 416 × 417 in a window of 440 × 460 (scrolls) [new_branch]
    {"+ New Branch/new_branch_wizard_9EA1FB61", "en", "Windows", "contrast", "WHAT DO YOU WANT TO DO?"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 72,214 [new_branch]
    {"+ New Branch/new_branch_wizard_9EA1FB61", "en", "Windows", "contrast", "X"},  // contrast 4.10: text (123, 123, 131) on (252, 252, 255) at 125,402 [new_branch]
    {"+ New Branch/new_branch_wizard_9EA1FB61", "en", "Windows", "contrast", "Y"},  // contrast 4.10: text (123, 123, 131) on (252, 252, 255) at 101,372 [new_branch]
    {"+ New Branch/new_branch_wizard_9EA1FB61", "en", "Windows", "overflow-x", ""},  // content 410 × 484 in a window of 410 × 348 (scrolls) [new_branch]
    {"+ Yeni Dal", "tr", "Koyu", "overflow-y", ""},  // content 410 × 417 in a window of 440 × 460 (scrolls) [new_branch]
    {"+ Yeni Dal", "tr", "Windows", "overflow", ""},  // content 416 × 417 in a window of 440 × 460 (scrolls) [new_branch]
    {"+ Yeni Dal/new_branch_wizard_B07950D6", "tr", "Windows", "contrast", "NE YAPMAK İSTİYORSUN?"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 73,214 [new_branch]
    {"+ Yeni Dal/new_branch_wizard_B07950D6", "tr", "Windows", "contrast", "X"},  // contrast 4.10: text (123, 123, 131) on (252, 252, 255) at 125,402 [new_branch]
    {"+ Yeni Dal/new_branch_wizard_B07950D6", "tr", "Windows", "contrast", "Y"},  // contrast 4.10: text (123, 123, 131) on (252, 252, 255) at 101,372 [new_branch]
    {"+ Yeni Dal/new_branch_wizard_B07950D6", "tr", "Windows", "overflow-x", ""},  // content 410 × 484 in a window of 410 × 348 (scrolls) [new_branch]
    {"Machine Library", "en", "*", "contrast", "Save"},  // contrast 3.51: text (140, 145, 160) on (55, 60, 72) at 107,722 [machine_editor, machine_editor_templates]
    {"Machine Library", "en", "*", "contrast", "[fanuc]"},  // contrast 2.59: text (123, 123, 131) on (181, 210, 196) at 94,376 [machine_library]
    {"Machine Library", "en", "Windows", "contrast", "Selected"},  // contrast 4.17: text (93, 98, 104) on (203, 215, 215) at 513,366 [machine_library]
    {"Machine Library/machine_editor_scroll_1C4690FE", "en", "Windows", "contrast", "# slots"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 471,502 [machine_editor, machine_editor_templates]
    {"Machine Library/machine_editor_scroll_1C4690FE", "en", "Windows", "contrast", "# · BASICS — name, control, M-codes, probe"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 115,205 [machine_editor, machine_editor_templates]
    {"Machine Library/machine_editor_scroll_1C4690FE", "en", "Windows", "contrast", "#, #, # … (# per point)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 289,534 [machine_editor, machine_editor_templates]
    {"Machine Library/machine_editor_scroll_1C4690FE", "en", "Windows", "contrast", "BASIC DATA"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 73,246 [machine_editor, machine_editor_templates]
    {"Machine Library/machine_editor_scroll_1C4690FE", "en", "Windows", "contrast", "Fanuc"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 227,423 [machine_editor, machine_editor_templates]
    {"Machine Library/machine_editor_scroll_1C4690FE", "en", "Windows", "contrast", "M-CODES"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 73,591 [machine_editor, machine_editor_templates]
    {"Machine Library/machine_editor_scroll_1C4690FE", "en", "Windows", "contrast", "The code templates hold this control's defaults (# · ADVANCED). Enter the probe on/off M-codes and the probe"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 71,449 [machine_editor, machine_editor_templates]
    {"Machine Library/machine_editor_scroll_1C4690FE", "en", "Windows", "contrast", "tool number for your machine; try the first program on the machine in single block."},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 72,462 [machine_editor, machine_editor_templates]
    {"Machine Library/machine_editor_scroll_1C4690FE/machine_probe_on_5EFE5985", "en", "*", "overflow-x", ""},  // content 310 × 24 in a window of 300 × 24 [machine_editor, machine_editor_templates]
    {"Makine Kütüphanesi", "tr", "*", "contrast", "Kaydet"},  // contrast 3.51: text (140, 145, 160) on (55, 60, 72) at 100,722 [machine_editor, machine_editor_templates]
    {"Makine Kütüphanesi", "tr", "*", "contrast", "[fanuc]"},  // contrast 2.59: text (123, 123, 131) on (181, 210, 196) at 94,376 [machine_library]
    {"Makine Kütüphanesi", "tr", "Windows", "contrast", "Seçili"},  // contrast 4.17: text (93, 98, 104) on (203, 215, 215) at 531,366 [machine_library]
    {"Makine Kütüphanesi/machine_editor_scroll_1585D5B0", "tr", "Windows", "contrast", "# slot"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 457,502 [machine_editor, machine_editor_templates]
    {"Makine Kütüphanesi/machine_editor_scroll_1585D5B0", "tr", "Windows", "contrast", "# · TEMEL — ad, kontrol, M-kodları, prob"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 115,205 [machine_editor, machine_editor_templates]
    {"Makine Kütüphanesi/machine_editor_scroll_1585D5B0", "tr", "Windows", "contrast", "#, #, # … (nokta başına #)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 321,534 [machine_editor, machine_editor_templates]
    {"Makine Kütüphanesi/machine_editor_scroll_1585D5B0", "tr", "Windows", "contrast", "Fanuc"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 227,423 [machine_editor, machine_editor_templates]
    {"Makine Kütüphanesi/machine_editor_scroll_1585D5B0", "tr", "Windows", "contrast", "Kod şablonları bu kontrolün varsayılanlarıyla dolu (# · İLERİ). Kendi makinenize göre prob aç/kapa M-kodlarını ve"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 73,449 [machine_editor, machine_editor_templates]
    {"Makine Kütüphanesi/machine_editor_scroll_1585D5B0", "tr", "Windows", "contrast", "M-KODLARI"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 73,591 [machine_editor, machine_editor_templates]
    {"Makine Kütüphanesi/machine_editor_scroll_1585D5B0", "tr", "Windows", "contrast", "TEMEL BİLGİLER"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 72,246 [machine_editor, machine_editor_templates]
    {"Makine Kütüphanesi/machine_editor_scroll_1585D5B0", "tr", "Windows", "contrast", "prob takım no'yu girin; ilk programı tezgâhta tek blokta deneyin."},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 72,462 [machine_editor, machine_editor_templates]
    {"Makine Kütüphanesi/machine_editor_scroll_1585D5B0/machine_probe_on_8F9D9E22", "tr", "*", "overflow-x", ""},  // content 310 × 24 in a window of 300 × 24 [machine_editor, machine_editor_templates]
    {"Maschinenbibliothek", "de", "*", "contrast", "Speichern"},  // contrast 3.51: text (140, 145, 160) on (55, 60, 72) at 91,722 [machine_editor, machine_editor_templates]
    {"Maschinenbibliothek", "de", "*", "contrast", "[fanuc]"},  // contrast 2.59: text (123, 123, 131) on (181, 210, 196) at 94,460 [machine_library]
    {"Maschinenbibliothek", "de", "Windows", "contrast", "Ausgewählt"},  // contrast 4.17: text (93, 98, 104) on (203, 215, 215) at 497,450 [machine_library]
    {"Maschinenbibliothek/machine_editor_scroll_F466E73B", "de", "Windows", "contrast", "# Plätze"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 450,598 [machine_editor, machine_editor_templates]
    {"Maschinenbibliothek/machine_editor_scroll_F466E73B", "de", "Windows", "contrast", "# · GRUNDLAGEN — Name, Steuerung, M-Codes, Taster"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 115,289 [machine_editor, machine_editor_templates]
    {"Maschinenbibliothek/machine_editor_scroll_F466E73B", "de", "Windows", "contrast", "#, #, # … (# pro Punkt)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 300,630 [machine_editor, machine_editor_templates]
    {"Maschinenbibliothek/machine_editor_scroll_F466E73B", "de", "Windows", "contrast", "Die Codevorlagen enthalten die Standards dieser Steuerung (# · ERWEITERT). Tragen Sie die M-Codes für Taster"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 73,533 [machine_editor, machine_editor_templates]
    {"Maschinenbibliothek/machine_editor_scroll_F466E73B", "de", "Windows", "contrast", "Einzelsatz."},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 73,558 [machine_editor, machine_editor_templates]
    {"Maschinenbibliothek/machine_editor_scroll_F466E73B", "de", "Windows", "contrast", "Fanuc"},  // contrast 4.04: text (20, 20, 30) on (0, 120, 212) at 227,507 [machine_editor, machine_editor_templates]
    {"Maschinenbibliothek/machine_editor_scroll_F466E73B", "de", "Windows", "contrast", "GRUNDDATEN"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 72,330 [machine_editor, machine_editor_templates]
    {"Maschinenbibliothek/machine_editor_scroll_F466E73B", "de", "Windows", "contrast", "M-CODES"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 73,687 [machine_editor, machine_editor_templates]
    {"Maschinenbibliothek/machine_editor_scroll_F466E73B", "de", "Windows", "contrast", "ein/aus und die Tasterwerkzeugnummer Ihrer Maschine ein; testen Sie das erste Programm an der Maschine im"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 72,546 [machine_editor, machine_editor_templates]
    {"Nokta 1 — Düzenle", "tr", "Windows", "contrast", "Oto"},  // contrast 4.10: text (123, 123, 131) on (252, 252, 255) at 178,375 [point_editor]
    {"Nokta 1 — Düzenle", "tr", "Windows", "contrast", "X"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,559 [point_editor]
    {"Nokta 1 — Düzenle", "tr", "Windows", "contrast", "Y"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 135,559 [point_editor]
    {"Nokta 1 — Düzenle", "tr", "Windows", "contrast", "Z"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 251,559 [point_editor]
    {"Nokta 1 — Düzenle", "tr", "Windows", "contrast", " Sil"},  // contrast 2.63: text (224, 90, 78) on (218, 218, 228) at 325,696 [point_editor]
    {"Point 1 — Edit", "en", "Windows", "contrast", "Auto"},  // contrast 4.10: text (123, 123, 131) on (252, 252, 255) at 175,375 [point_editor]
    {"Point 1 — Edit", "en", "Windows", "contrast", "X"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,559 [point_editor]
    {"Point 1 — Edit", "en", "Windows", "contrast", "Y"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 135,559 [point_editor]
    {"Point 1 — Edit", "en", "Windows", "contrast", "Z"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 251,559 [point_editor]
    {"Point 1 — Edit", "en", "Windows", "contrast", " Delete"},  // contrast 2.63: text (224, 90, 78) on (218, 218, 228) at 303,696 [point_editor]
    {"Punkt 1 — Bearbeiten", "de", "*", "overflow-y", ""},  // content 339 × 559 in a window of 369 × 541 (scrolls) [point_editor]
    {"Punkt 1 — Bearbeiten", "de", "Windows", "contrast", "Auto"},  // contrast 4.10: text (123, 123, 131) on (252, 252, 255) at 154,459 [point_editor]
    {"Punkt 1 — Bearbeiten", "de", "Windows", "contrast", "X"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,643 [point_editor]
    {"Punkt 1 — Bearbeiten", "de", "Windows", "contrast", "Y"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 135,643 [point_editor]
    {"Punkt 1 — Bearbeiten", "de", "Windows", "contrast", "Z"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 251,643 [point_editor]
    {"SidePanel", "*", "*", "overflow", ""},  // content 326 × 953 in a window of 360 × 687 (scrolls) [circle_tool, point_editor]
    {"SidePanel", "*", "*", "overflow-y", ""},  // content 322 × 815 in a window of 360 × 687 (scrolls) [branch_settings, circle_edit, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel", "*", "Windows", "contrast", "Normal"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 23,477 [point_editor]
    {"SidePanel", "de", "Koyu", "contrast", "Punkt #"},  // contrast 2.18: text (5, 80, 167) on (24, 29, 37) at 22,469 [point_editor]
    {"SidePanel", "de", "Windows", "contrast", "ANFAHREN"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 22,606 [point_editor]
    {"SidePanel", "de", "Windows", "contrast", "AUSGEWÄHLTES ELEMENT"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 60,430 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel", "de", "Windows", "contrast", "Abstand"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 22,640 [point_editor]
    {"SidePanel", "de", "Windows", "contrast", "Austrittsachse"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 22,733 [point_editor]
    {"SidePanel", "de", "Windows", "contrast", "ERWEITERT"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 61,364 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel", "de", "Windows", "contrast", "Keine Auswahl · in ORBIT auf eine Fläche klicken"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 17,457 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel", "de", "Windows", "contrast", "POSITION"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 22,443 [point_editor]
    {"SidePanel", "de", "Windows", "contrast", "PROJEKTBAUM — # Punkte"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 17,504 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel", "de", "Windows", "contrast", "Position"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 23,463 [point_editor]
    {"SidePanel", "de", "Windows", "contrast", "Punkt"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 23,654 [point_editor]
    {"SidePanel", "de", "Windows", "contrast", "Richtung"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 23,626 [point_editor]
    {"SidePanel", "de", "Windows", "contrast", "RÜCKZUG"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 22,685 [point_editor]
    {"SidePanel", "de", "Windows", "contrast", "Vor"},  // contrast 4.37: text (102, 102, 111) on (225, 225, 233) at 302,231 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel", "de", "Windows", "contrast", "Zweig"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 22,575 [point_editor]
    {"SidePanel", "de", "Windows", "contrast", "Über eine Zeile fahren: Erklärung"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 22,764 [point_editor]
    {"SidePanel", "en", "Koyu", "contrast", "Point #"},  // contrast 2.18: text (5, 80, 167) on (24, 29, 37) at 22,385 [point_editor]
    {"SidePanel", "en", "Windows", "contrast", "ADVANCED"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 60,280 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel", "en", "Windows", "contrast", "APPROACH"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 22,522 [point_editor]
    {"SidePanel", "en", "Windows", "contrast", "Branch"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 23,491 [point_editor]
    {"SidePanel", "en", "Windows", "contrast", "Direction"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 23,542 [point_editor]
    {"SidePanel", "en", "Windows", "contrast", "Distance"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 23,556 [point_editor]
    {"SidePanel", "en", "Windows", "contrast", "Exit axis"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 23,649 [point_editor]
    {"SidePanel", "en", "Windows", "contrast", "Hover a row: explanation"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 22,682 [point_editor]
    {"SidePanel", "en", "Windows", "contrast", "Nothing selected · click a surface in ORBIT"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 17,373 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel", "en", "Windows", "contrast", "POSITION"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 22,443 [point_editor]
    {"SidePanel", "en", "Windows", "contrast", "PROJECT TREE — # points"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 17,420 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel", "en", "Windows", "contrast", "Point"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 23,570 [point_editor]
    {"SidePanel", "en", "Windows", "contrast", "Position"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 23,463 [point_editor]
    {"SidePanel", "en", "Windows", "contrast", "RETRACT"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 22,601 [point_editor]
    {"SidePanel", "en", "Windows", "contrast", "Redo"},  // contrast 4.37: text (102, 102, 111) on (225, 225, 233) at 299,147 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel", "en", "Windows", "contrast", "SELECTED ITEM"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 60,346 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel", "tr", "Koyu", "contrast", "Nokta #"},  // contrast 2.18: text (5, 80, 167) on (24, 29, 37) at 22,385 [point_editor]
    {"SidePanel", "tr", "Windows", "contrast", "Dal"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 23,491 [point_editor]
    {"SidePanel", "tr", "Windows", "contrast", "GELİŞMİŞ"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 60,280 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel", "tr", "Windows", "contrast", "KONUM"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 22,443 [point_editor]
    {"SidePanel", "tr", "Windows", "contrast", "Konum"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 23,463 [point_editor]
    {"SidePanel", "tr", "Windows", "contrast", "Mesafe"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 23,556 [point_editor]
    {"SidePanel", "tr", "Windows", "contrast", "Nokta"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 23,570 [point_editor]
    {"SidePanel", "tr", "Windows", "contrast", "PROJE AĞACI — # nokta"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 17,420 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel", "tr", "Windows", "contrast", "SEÇİLİ ÖĞE"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 60,346 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel", "tr", "Windows", "contrast", "Satırın üzerine gel: açıklama"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 22,681 [point_editor]
    {"SidePanel", "tr", "Windows", "contrast", "Seçim yok · ORBIT'te yüzeye tıkla"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 16,373 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel", "tr", "Windows", "contrast", "UZAKLAŞMA"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 22,601 [point_editor]
    {"SidePanel", "tr", "Windows", "contrast", "YAKLAŞMA"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 21,522 [point_editor]
    {"SidePanel", "tr", "Windows", "contrast", "Yön"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 21,542 [point_editor]
    {"SidePanel", "tr", "Windows", "contrast", "Çıkış ekseni"},  // contrast 3.02: text (123, 123, 131) on (218, 218, 228) at 22,649 [point_editor]
    {"SidePanel", "tr", "Windows", "contrast", "İleri"},  // contrast 4.37: text (102, 102, 111) on (225, 225, 233) at 302,145 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel/plan_tree_0C9DF8B8", "*", "Windows", "contrast", "#.# #.# #.#"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 250,620 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel/plan_tree_0C9DF8B8", "*", "Windows", "contrast", "-Z"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 129,623 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel/plan_tree_0C9DF8B8", "*", "Windows", "contrast", "Ø#.#"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 112,502 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel/plan_tree_0C9DF8B8", "*", "Windows", "contrast", ""},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 40,595 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel/plan_tree_0C9DF8B8", "de", "Windows", "contrast", "# # # # # #"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 244,735 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel/plan_tree_0C9DF8B8", "de", "Windows", "contrast", "keine Punkte"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 37,611 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel/plan_tree_0C9DF8B8", "en", "*", "overflow-x", ""},  // content 322 × 366 in a window of 322 × 237 (scrolls) [circle_tool]
    {"SidePanel/plan_tree_0C9DF8B8", "en", "Windows", "contrast", "Auto"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 125,712 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel/plan_tree_0C9DF8B8", "en", "Windows", "contrast", "no points"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 37,529 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel/plan_tree_0C9DF8B8", "tr", "*", "overflow-x", ""},  // content 322 × 366 in a window of 322 × 237 (scrolls) [circle_tool]
    {"SidePanel/plan_tree_0C9DF8B8", "tr", "Windows", "contrast", "Oto"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 129,711 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"SidePanel/plan_tree_0C9DF8B8", "tr", "Windows", "contrast", "nokta yok"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 37,529 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"branch_settings", "*", "*", "overflow-y", ""},  // content 360 × 684 in a window of 390 × 625 (scrolls) [branch_settings]
    {"branch_settings", "*", "Windows", "contrast", "Z:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 20,543 [branch_settings]
    {"branch_settings", "de", "Windows", "contrast", "# Punkte"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,291 [branch_settings]
    {"branch_settings", "de", "Windows", "contrast", "ANFAHREN / ABFAHREN"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,681 [branch_settings]
    {"branch_settings", "de", "Windows", "contrast", "Abstand (mm):"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 20,720 [branch_settings]
    {"branch_settings", "de", "Windows", "contrast", "Auto"},  // contrast 4.10: text (123, 123, 131) on (252, 252, 255) at 122,641 [branch_settings]
    {"branch_settings", "de", "Windows", "contrast", "GEMEINSAMES Z"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,580 [branch_settings]
    {"branch_settings", "de", "Windows", "contrast", "TOLERANZALARM"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,486 [branch_settings]
    {"branch_settings", "de", "Windows", "contrast", "verschieden: #.#"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 263,621 [branch_settings]
    {"branch_settings", "de", "Windows", "contrast", "… #.#"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 264,638 [branch_settings]
    {"branch_settings", "en", "Windows", "contrast", "# points"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,215 [branch_settings]
    {"branch_settings", "en", "Windows", "contrast", "APPROACH / RETRACT"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,602 [branch_settings]
    {"branch_settings", "en", "Windows", "contrast", "Auto"},  // contrast 4.10: text (123, 123, 131) on (252, 252, 255) at 122,641 [branch_settings]
    {"branch_settings", "en", "Windows", "contrast", "COMMON Z"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,504 [branch_settings]
    {"branch_settings", "en", "Windows", "contrast", "Direction:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 21,677 [branch_settings]
    {"branch_settings", "en", "Windows", "contrast", "Distance (mm):"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 21,641 [branch_settings]
    {"branch_settings", "en", "Windows", "contrast", "ORDER"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,722 [branch_settings]
    {"branch_settings", "en", "Windows", "contrast", "TOLERANCE ALARM"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,410 [branch_settings]
    {"branch_settings", "en", "Windows", "contrast", "different: #.# … #.#"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 220,542 [branch_settings]
    {"branch_settings", "tr", "Windows", "contrast", "# nokta"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,215 [branch_settings]
    {"branch_settings", "tr", "Windows", "contrast", "Mesafe (mm):"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 21,641 [branch_settings]
    {"branch_settings", "tr", "Windows", "contrast", "ORTAK Z"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,504 [branch_settings]
    {"branch_settings", "tr", "Windows", "contrast", "Oto"},  // contrast 4.10: text (123, 123, 131) on (252, 252, 255) at 113,641 [branch_settings]
    {"branch_settings", "tr", "Windows", "contrast", "SIRA"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,722 [branch_settings]
    {"branch_settings", "tr", "Windows", "contrast", "TOLERANS ALARMI"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,410 [branch_settings]
    {"branch_settings", "tr", "Windows", "contrast", "YAKLAŞMA / UZAKLAŞMA"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 19,602 [branch_settings]
    {"branch_settings", "tr", "Windows", "contrast", "Yön:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 19,677 [branch_settings]
    {"branch_settings", "tr", "Windows", "contrast", "farklı: #.# … #.#"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 227,542 [branch_settings]
    {"collision_confirm", "de", "*", "contrast", "In der Simulation stößt der Taster auf dem Weg zu diesen Punkten an das Teil:"},  // contrast 4.25: text (224, 90, 78) on (52, 30, 30) at 589,388 [collision_confirm]
    {"collision_confirm", "de", "*", "contrast", "⚠ ACHTUNG — KOLLISION"},  // contrast 4.25: text (224, 90, 78) on (52, 30, 30) at 589,346 [collision_confirm]
    {"collision_confirm", "en", "*", "contrast", "In the simulation the probe hits the part on its way to these points:"},  // contrast 4.25: text (224, 90, 78) on (52, 30, 30) at 622,346 [collision_confirm]
    {"collision_confirm", "en", "*", "contrast", "⚠ CAUTION — COLLISION"},  // contrast 4.25: text (224, 90, 78) on (52, 30, 30) at 622,304 [collision_confirm]
    {"collision_confirm", "tr", "*", "contrast", "Simülasyonda prob bu noktalara giderken parçaya çarpıyor:"},  // contrast 4.25: text (224, 90, 78) on (52, 30, 30) at 640,346 [collision_confirm]
    {"collision_confirm", "tr", "*", "contrast", "⚠ DİKKAT — ÇARPIŞMA"},  // contrast 4.25: text (224, 90, 78) on (52, 30, 30) at 640,304 [collision_confirm]
    {"distance_window", "de", "Windows", "contrast", "» Im Modell den ersten Punkt (A) klicken."},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 21,325 [distance_tool]
    {"distance_window", "en", "Windows", "contrast", "» Click the first point (A) on the model."},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 21,249 [distance_tool]
    {"distance_window", "tr", "Windows", "contrast", "» Modelde ilk noktayı (A) tıklayın."},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 21,249 [distance_tool]
    {"feature_wizard", "de", "Windows", "contrast", "⚠ Kein Merkmal erkannt."},  // contrast 3.43: text (200, 100, 80) on (240, 240, 245) at 20,283 [feature_wizard]
    {"feature_wizard", "en", "Windows", "contrast", "⚠ No feature recognised."},  // contrast 3.43: text (200, 100, 80) on (240, 240, 245) at 20,207 [feature_wizard]
    {"feature_wizard", "tr", "Windows", "contrast", "⚠ Algılanan özellik yok."},  // contrast 3.43: text (200, 100, 80) on (240, 240, 245) at 20,207 [feature_wizard]
    {"results_window", "*", "*", "overflow-y", ""},  // content 590 × 806 in a window of 620 × 560 (scrolls) [results_window]
    {"results_window", "*", "Windows", "contrast", "#.txt"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 201,319 [results_window]
    {"results_window", "*", "Windows", "contrast", "#/olcum"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 134,319 [results_window]
    {"results_window", "*", "Windows", "contrast", "/tmp/vx"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,319 [results_window]
    {"results_window", "*", "Windows", "contrast", "_"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 56,327 [results_window]
    {"results_window", "*", "Windows", "contrast", "every_"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 61,320 [results_window]
    {"results_window", "*", "Windows", "contrast", "window"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 92,320 [results_window]
    {"results_window", "de", "Windows", "contrast", "# = keine."},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,654 [results_window]
    {"results_window", "de", "Windows", "contrast", "BEST-FIT-AUSRICHTUNG"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 21,524 [results_window]
    {"results_window", "de", "Windows", "contrast", "In Ordnung #"},  // contrast 2.01: text (95, 191, 122) on (240, 240, 245) at 21,488 [results_window]
    {"results_window", "de", "Windows", "contrast", "MERKMALE"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 21,608 [results_window]
    {"results_window", "de", "Windows", "contrast", "Nicht in Ordnung #"},  // contrast 3.22: text (224, 90, 78) on (240, 240, 245) at 205,488 [results_window]
    {"results_window", "de", "Windows", "contrast", "SCAN (PUNKTWOLKE)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,330 [results_window]
    {"results_window", "de", "Windows", "contrast", "Unbekannt #"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 341,488 [results_window]
    {"results_window", "de", "Windows", "contrast", "Untere / obere Toleranz gelten je Merkmal; eine unveränderte Zeile nutzt das allgemeine Band. Formgrenze"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,641 [results_window]
    {"results_window", "de", "Windows", "contrast", "Warnung #"},  // contrast 2.03: text (220, 160, 30) on (240, 240, 245) at 119,488 [results_window]
    {"results_window", "en", "Windows", "contrast", "BEST-FIT ALIGNMENT"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 21,448 [results_window]
    {"results_window", "en", "Windows", "contrast", "FEATURES"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 21,532 [results_window]
    {"results_window", "en", "Windows", "contrast", "Fail #"},  // contrast 3.22: text (224, 90, 78) on (240, 240, 245) at 159,412 [results_window]
    {"results_window", "en", "Windows", "contrast", "Lower / upper tolerance belong to the feature; a row left untouched uses the general band. Form limit # ="},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 21,565 [results_window]
    {"results_window", "en", "Windows", "contrast", "Pass #"},  // contrast 2.01: text (95, 191, 122) on (240, 240, 245) at 21,412 [results_window]
    {"results_window", "en", "Windows", "contrast", "SCAN (POINT CLOUD)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,254 [results_window]
    {"results_window", "en", "Windows", "contrast", "Unknown #"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 210,412 [results_window]
    {"results_window", "en", "Windows", "contrast", "Warning #"},  // contrast 2.03: text (220, 160, 30) on (240, 240, 245) at 77,412 [results_window]
    {"results_window", "en", "Windows", "contrast", "none."},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,578 [results_window]
    {"results_window", "tr", "Windows", "contrast", "Alt / üst tolerans özelliğe özeldir; dokunulmayan satır genel bandı kullanır. Form sınırı # = yok."},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,565 [results_window]
    {"results_window", "tr", "Windows", "contrast", "BEST-FIT HİZALAMA"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 21,448 [results_window]
    {"results_window", "tr", "Windows", "contrast", "Bilinmiyor #"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 254,412 [results_window]
    {"results_window", "tr", "Windows", "contrast", "TARAMA (NOKTA BULUTU)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,254 [results_window]
    {"results_window", "tr", "Windows", "contrast", "Uyarı #"},  // contrast 2.03: text (220, 160, 30) on (240, 240, 245) at 89,412 [results_window]
    {"results_window", "tr", "Windows", "contrast", "Uygun #"},  // contrast 2.01: text (95, 191, 122) on (240, 240, 245) at 21,412 [results_window]
    {"results_window", "tr", "Windows", "contrast", "Uygun değil #"},  // contrast 3.22: text (224, 90, 78) on (240, 240, 245) at 150,412 [results_window]
    {"results_window", "tr", "Windows", "contrast", "ÖZELLİKLER"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,529 [results_window]
    {"results_window", "tr", "Windows", "contrast", "İSTATİSTİK (SPC)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 21,672 [results_window]
    {"results_window/results_features_E4FA09B5", "*", "Windows", "contrast", "-#.#"},  // contrast 2.03: text (220, 160, 30) on (240, 240, 245) at 376,608 [results_window]
    {"results_window/results_features_E4FA09B5", "de", "Windows", "contrast", "Warnung"},  // contrast 2.03: text (220, 160, 30) on (240, 240, 245) at 84,693 [results_window]
    {"results_window/results_features_E4FA09B5", "en", "Windows", "contrast", "Warning"},  // contrast 2.03: text (220, 160, 30) on (240, 240, 245) at 79,617 [results_window]
    {"results_window/results_features_E4FA09B5", "tr", "Windows", "contrast", "Uyarı"},  // contrast 2.03: text (220, 160, 30) on (240, 240, 245) at 72,604 [results_window]
    {"ring_window", "*", "*", "overflow-y", ""},  // content 738 × 682 in a window of 768 × 625 (scrolls) [circle_edit]
    {"ring_window", "de", "*", "clipped", "leer = gleichmäßig verteilt"},  // cut by its clip rectangle at 544,496 [circle_edit]
    {"ring_window", "de", "Windows", "contrast", "ANFAHREN / RÜCKZUG (mm)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 368,722 [circle_edit]
    {"ring_window", "de", "Windows", "contrast", "ART"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,393 [circle_edit]
    {"ring_window", "de", "Windows", "contrast", "Antastwinkel:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 368,497 [circle_edit]
    {"ring_window", "de", "Windows", "contrast", "Anzahl Punkte:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 368,337 [circle_edit]
    {"ring_window", "de", "Windows", "contrast", "Aufmaß (mm):"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 368,529 [circle_edit]
    {"ring_window", "de", "Windows", "contrast", "DURCHGANGSSTRATEGIE"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 369,622 [circle_edit]
    {"ring_window", "de", "Windows", "contrast", "Durchmesser (mm):"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 369,433 [circle_edit]
    {"ring_window", "de", "Windows", "contrast", "GEWÄHLTE PUNKTE (#/#)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,298 [circle_tool]
    {"ring_window", "de", "Windows", "contrast", "MESSPUNKTE"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 369,298 [circle_edit]
    {"ring_window", "de", "Windows", "contrast", "Messhöhe Z:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 369,401 [circle_edit]
    {"ring_window", "de", "Windows", "contrast", "Startwinkel:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 368,369 [circle_edit]
    {"ring_window", "de", "Windows", "contrast", "Tiefe:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 367,561 [circle_edit]
    {"ring_window", "de", "Windows", "contrast", "Winkelschritt:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 368,465 [circle_edit]
    {"ring_window", "de", "Windows", "contrast", "leer = gleichmäßig verteilt"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 544,496 [circle_edit]
    {"ring_window", "de", "Windows", "contrast", "» Noch # Punkte im Modell anklicken (Zapfen/Außenfläche)."},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 21,333 [circle_tool]
    {"ring_window", "en", "Windows", "contrast", "APPROACH / RETRACT (mm)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 368,646 [circle_edit]
    {"ring_window", "en", "Windows", "contrast", "Allowance (mm):"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 368,453 [circle_edit]
    {"ring_window", "en", "Windows", "contrast", "Angle step:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 368,389 [circle_edit]
    {"ring_window", "en", "Windows", "contrast", "Approach:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 368,685 [circle_edit]
    {"ring_window", "en", "Windows", "contrast", "Contact angles:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 368,421 [circle_edit]
    {"ring_window", "en", "Windows", "contrast", "Depth:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 369,485 [circle_edit]
    {"ring_window", "en", "Windows", "contrast", "Diameter (mm):"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 369,357 [circle_edit]
    {"ring_window", "en", "Windows", "contrast", "MEASURING POINTS"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 369,222 [circle_edit]
    {"ring_window", "en", "Windows", "contrast", "Measuring height Z:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 369,325 [circle_edit]
    {"ring_window", "en", "Windows", "contrast", "Number of points:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 369,261 [circle_edit]
    {"ring_window", "en", "Windows", "contrast", "PASS STRATEGY"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 369,546 [circle_edit]
    {"ring_window", "en", "Windows", "contrast", "Retract:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 369,717 [circle_edit]
    {"ring_window", "en", "Windows", "contrast", "SELECTED POINTS (#/#)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,222 [circle_tool]
    {"ring_window", "en", "Windows", "contrast", "Start angle:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 368,293 [circle_edit]
    {"ring_window", "en", "Windows", "contrast", "TYPE"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,317 [circle_edit]
    {"ring_window", "en", "Windows", "contrast", "empty = even spacing"},  // contrast 4.10: text (123, 123, 131) on (252, 252, 255) at 543,422 [circle_edit]
    {"ring_window", "en", "Windows", "contrast", "» Click # more points on the model (pin/outer surface)."},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 21,257 [circle_tool]
    {"ring_window", "tr", "Windows", "contrast", "Açı artışı:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 368,389 [circle_edit]
    {"ring_window", "tr", "Windows", "contrast", "Başlangıç açısı:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 369,293 [circle_edit]
    {"ring_window", "tr", "Windows", "contrast", "Derinlik:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 369,485 [circle_edit]
    {"ring_window", "tr", "Windows", "contrast", "GEÇİŞ STRATEJİSİ"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 368,546 [circle_edit]
    {"ring_window", "tr", "Windows", "contrast", "Geri çekme:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 368,717 [circle_edit]
    {"ring_window", "tr", "Windows", "contrast", "Nokta sayısı:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 369,261 [circle_edit]
    {"ring_window", "tr", "Windows", "contrast", "Pay (mm):"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 369,453 [circle_edit]
    {"ring_window", "tr", "Windows", "contrast", "SEÇİLEN NOKTALAR (#/#)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,222 [circle_tool]
    {"ring_window", "tr", "Windows", "contrast", "Temas açıları:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 367,421 [circle_edit]
    {"ring_window", "tr", "Windows", "contrast", "TÜR"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,317 [circle_edit]
    {"ring_window", "tr", "Windows", "contrast", "YAKLAŞMA / GERİ ÇEKME (mm)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 367,646 [circle_edit]
    {"ring_window", "tr", "Windows", "contrast", "Yaklaşma:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 367,685 [circle_edit]
    {"ring_window", "tr", "Windows", "contrast", "boş = eşit dağılım"},  // contrast 4.10: text (123, 123, 131) on (252, 252, 255) at 543,420 [circle_edit]
    {"ring_window", "tr", "Windows", "contrast", "tıklayın (pim/dış yüzey)."},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,268 [circle_tool]
    {"ring_window", "tr", "Windows", "contrast", "» Modelde # nokta daha"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 21,257 [circle_tool]
    {"ring_window", "tr", "Windows", "contrast", "Çap (mm):"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 368,357 [circle_edit]
    {"ring_window", "tr", "Windows", "contrast", "ÖLÇÜM NOKTALARI"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 368,219 [circle_edit]
    {"ring_window", "tr", "Windows", "contrast", "Ölçüm yüksekliği Z:"},  // contrast 2.20: text (150, 165, 190) on (240, 240, 245) at 368,323 [circle_edit]
    {"velmorandix_code_window", "de", "*", "clipped", "× Schließ"},  // cut by its clip rectangle at 1217,246 [code_window]
    {"velmorandix_code_window", "de", "*", "overflow-x", ""},  // content 947 × 511 in a window of 960 × 560 [code_window]
    {"velmorandix_code_window", "de", "Windows", "contrast", "NC aktuell"},  // contrast 2.01: text (95, 191, 122) on (240, 240, 245) at 826,241 [code_window]
    {"velmorandix_code_window", "de", "Windows", "contrast", "~# min # s · # Punkte · Eilgang # mm / Messen # mm"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 890,244 [code_window]
    {"velmorandix_code_window", "en", "*", "overflow-x", ""},  // content 947 × 511 in a window of 960 × 560 [code_window]
    {"velmorandix_code_window", "en", "Windows", "contrast", "NC up to date"},  // contrast 2.01: text (95, 191, 122) on (240, 240, 245) at 797,169 [code_window]
    {"velmorandix_code_window", "en", "Windows", "contrast", "~# min # s · # points · rapid # mm / probing # mm"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 880,172 [code_window]
    {"velmorandix_code_window", "tr", "Windows", "contrast", "NC güncel"},  // contrast 2.01: text (95, 191, 122) on (240, 240, 245) at 793,169 [code_window]
    {"velmorandix_code_window", "tr", "Windows", "contrast", "~# dk # s · # nokta"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 856,172 [code_window]
    {"velmorandix_code_window/code_parameters_C3E0FD72", "de", "Windows", "contrast", "# (in der Maschinenbibliothek bearbeitet)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 332,692 [code_window]
    {"velmorandix_code_window/code_parameters_C3E0FD72", "de", "Windows", "contrast", "Anfahren #.#"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 448,554 [code_window]
    {"velmorandix_code_window/code_parameters_C3E0FD72", "de", "Windows", "contrast", "Kontakt = Nennfläche (Taster stoppt am Kontakt)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 340,636 [code_window]
    {"velmorandix_code_window/code_parameters_C3E0FD72", "de", "Windows", "contrast", "PARAMETER"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 333,296 [code_window]
    {"velmorandix_code_window/code_parameters_C3E0FD72", "de", "Windows", "contrast", "Rückzug #.#"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 448,568 [code_window]
    {"velmorandix_code_window/code_parameters_C3E0FD72", "de", "Windows", "contrast", "Überweg #.#"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 448,596 [code_window]
    {"velmorandix_code_window/code_parameters_C3E0FD72", "en", "Windows", "contrast", "# (edited in the Machine Library)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 332,620 [code_window]
    {"velmorandix_code_window/code_parameters_C3E0FD72", "en", "Windows", "contrast", "PARAMETERS"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 333,224 [code_window]
    {"velmorandix_code_window/code_parameters_C3E0FD72", "en", "Windows", "contrast", "approach #.#"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 448,483 [code_window]
    {"velmorandix_code_window/code_parameters_C3E0FD72", "en", "Windows", "contrast", "contact = nominal surface (the probe stops at the co"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 340,565 [code_window]
    {"velmorandix_code_window/code_parameters_C3E0FD72", "en", "Windows", "contrast", "overtravel #.#"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 448,527 [code_window]
    {"velmorandix_code_window/code_parameters_C3E0FD72", "en", "Windows", "contrast", "retract #.#"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 448,497 [code_window]
    {"velmorandix_code_window/code_parameters_C3E0FD72", "tr", "Windows", "contrast", "# (Makine Kütüphanesi'nden düzenlenir)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 332,620 [code_window]
    {"velmorandix_code_window/code_parameters_C3E0FD72", "tr", "Windows", "contrast", "PARAMETRELER"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 333,224 [code_window]
    {"velmorandix_code_window/code_parameters_C3E0FD72", "tr", "Windows", "contrast", "aşırı gidiş #.#"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 448,527 [code_window]
    {"velmorandix_code_window/code_parameters_C3E0FD72", "tr", "Windows", "contrast", "geri çekme #.#"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 448,497 [code_window]
    {"velmorandix_code_window/code_parameters_C3E0FD72", "tr", "Windows", "contrast", "temas = nominal yüzey (prob temasta durur)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 340,564 [code_window]
    {"velmorandix_code_window/code_parameters_C3E0FD72", "tr", "Windows", "contrast", "yaklaşma #.#"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 448,484 [code_window]
    {"velmorandix_code_window/code_view_C9302B3F/code_editor_BC8EC638", "*", "*", "clipped", "G# X# . Y# . Z# . F# ."},  // cut by its clip rectangle at 608,665 [code_window]
    {"velmorandix_code_window/code_view_C9302B3F/code_editor_BC8EC638", "*", "*", "overflow-x", ""},  // content 674 × 1899 in a window of 664 × 1912 [code_window]
    {"velmorandix_console/console_rows_44AA169D", "tr", "Windows", "contrast", "Yol çarpışma kontrolü : temiz (# ms)"},  // contrast 1.09: text (20, 20, 30) on (8, 9, 11) at 370,766 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"velmorandix_sim_window", "de", "*", "contrast", "# Punkte ausgewählt"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,209 [simulation]
    {"velmorandix_sim_window", "de", "*", "contrast", "Bei Kollision anhalten: EIN"},  // contrast 3.15: text (235, 238, 245) on (224, 90, 78) at 43,328 [simulation]
    {"velmorandix_sim_window", "de", "*", "contrast", "Prüfumfang: Tastkugel + Taststiftschaft +"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 33,277 [simulation]
    {"velmorandix_sim_window", "de", "*", "contrast", "Quelle: Punkteplan · Weg in Weltkoordinaten"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,257 [simulation]
    {"velmorandix_sim_window", "de", "*", "contrast", "Schritt #/# · Sichere Maschinenposition"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,419 [simulation]
    {"velmorandix_sim_window", "de", "*", "contrast", "Tasterkörper / Teil · Vorrichtung und Spindel nicht"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 31,290 [simulation]
    {"velmorandix_sim_window", "de", "*", "contrast", "Teil Z# = #.# mm (Unterseite)"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 31,189 [simulation]
    {"velmorandix_sim_window", "de", "*", "contrast", "enthalten"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,303 [simulation]
    {"velmorandix_sim_window", "de", "*", "contrast", "▶ Abspielen"},  // contrast 1.96: text (235, 238, 245) on (95, 191, 122) at 42,496 [simulation]
    {"velmorandix_sim_window", "de", "*", "overflow-y", ""},  // content 290 × 430 in a window of 320 × 420 (scrolls) [simulation]
    {"velmorandix_sim_window", "de", "Windows", "contrast", "GIF aufnehmen"},  // contrast 1.01: text (215, 220, 235) on (218, 218, 228) at 42,361 [simulation]
    {"velmorandix_sim_window", "en", "*", "contrast", "# points selected"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,209 [simulation]
    {"velmorandix_sim_window", "en", "*", "contrast", "/ part · fixture and spindle not included"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,290 [simulation]
    {"velmorandix_sim_window", "en", "*", "contrast", "Check covers: stylus ball + stylus shank + probe body"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,277 [simulation]
    {"velmorandix_sim_window", "en", "*", "contrast", "Part Z# = #.# mm (bottom face)"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 33,189 [simulation]
    {"velmorandix_sim_window", "en", "*", "contrast", "Source: point plan · path in world coordinates"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,257 [simulation]
    {"velmorandix_sim_window", "en", "*", "contrast", "Speed:"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,501 [simulation]
    {"velmorandix_sim_window", "en", "*", "contrast", "Stop on collision: ON"},  // contrast 3.15: text (235, 238, 245) on (224, 90, 78) at 42,316 [simulation]
    {"velmorandix_sim_window", "en", "*", "contrast", "step #/# · Machine safe position"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,376 [simulation]
    {"velmorandix_sim_window", "en", "*", "contrast", "▶ Play"},  // contrast 1.96: text (235, 238, 245) on (95, 191, 122) at 57,452 [simulation]
    {"velmorandix_sim_window", "en", "Windows", "contrast", "Record GIF"},  // contrast 1.01: text (215, 220, 235) on (218, 218, 228) at 203,316 [simulation]
    {"velmorandix_sim_window", "tr", "*", "contrast", "# nokta seçili"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,209 [simulation]
    {"velmorandix_sim_window", "tr", "*", "contrast", "Hız:"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 33,501 [simulation]
    {"velmorandix_sim_window", "tr", "*", "contrast", "Kaynak: nokta planı · dünya koordinatlı yol"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 33,257 [simulation]
    {"velmorandix_sim_window", "tr", "*", "contrast", "Kontrol kapsamı: styli + stylus sapı + prob gövdesi /"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 33,277 [simulation]
    {"velmorandix_sim_window", "tr", "*", "contrast", "Parça Z# = #.# mm (alt yüzey)"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 33,189 [simulation]
    {"velmorandix_sim_window", "tr", "*", "contrast", "adım #/# · Makine güvenli konumu"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,376 [simulation]
    {"velmorandix_sim_window", "tr", "*", "contrast", "parça · fikstür ve iş mili dahil değil"},  // contrast 3.17: text (92, 103, 121) on (18, 22, 28) at 32,290 [simulation]
    {"velmorandix_sim_window", "tr", "*", "contrast", "Çarpışmada dur: AÇIK"},  // contrast 3.15: text (235, 238, 245) on (224, 90, 78) at 42,316 [simulation]
    {"velmorandix_sim_window", "tr", "*", "contrast", "▶ Oynat"},  // contrast 1.96: text (235, 238, 245) on (95, 191, 122) at 51,452 [simulation]
    {"velmorandix_sim_window", "tr", "Windows", "contrast", "GIF kaydet"},  // contrast 1.01: text (215, 220, 235) on (218, 218, 228) at 208,316 [simulation]
    {"velmorandix_top_bar", "*", "Koyu", "contrast", "andix"},  // contrast 2.34: text (5, 80, 167) on (18, 22, 28) at 95,34 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"velmorandix_top_bar", "*", "Windows", "contrast", "part.step"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 44,57 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"velmorandix_top_bar", "de", "Windows", "contrast", "ANSICHT"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 1072,94 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"velmorandix_top_bar", "de", "Windows", "contrast", "DATEI"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 235,94 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"velmorandix_top_bar", "de", "Windows", "contrast", "ERGEBNIS"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 24,178 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"velmorandix_top_bar", "de", "Windows", "contrast", "MASCHINE"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 898,94 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"velmorandix_top_bar", "de", "Windows", "contrast", "MESSEN"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 605,94 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"velmorandix_top_bar", "en", "Windows", "contrast", "FILE"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 225,94 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"velmorandix_top_bar", "en", "Windows", "contrast", "MACHINE"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 835,94 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"velmorandix_top_bar", "en", "Windows", "contrast", "MEASURE"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 557,94 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"velmorandix_top_bar", "en", "Windows", "contrast", "RESULT"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 1116,94 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"velmorandix_top_bar", "en", "Windows", "contrast", "VIEW"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 984,94 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"velmorandix_top_bar", "tr", "Windows", "contrast", "DOSYA"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 219,94 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"velmorandix_top_bar", "tr", "Windows", "contrast", "GÖRÜNÜM"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 951,94 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"velmorandix_top_bar", "tr", "Windows", "contrast", "MAKİNE"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 820,94 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"velmorandix_top_bar", "tr", "Windows", "contrast", "SONUÇ"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 1100,94 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"velmorandix_top_bar", "tr", "Windows", "contrast", "ÖLÇÜM"},  // contrast 3.53: text (123, 123, 131) on (235, 235, 240) at 554,92 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"velmorandix_view_cube", "*", "*", "contrast", "X"},  // contrast 3.02: text (222, 86, 86) on (229, 230, 231) at 1216,239 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"velmorandix_view_cube", "*", "*", "contrast", "Y"},  // contrast 2.11: text (79, 183, 96) on (233, 233, 239) at 1216,192 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_cube_options, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_cube_home, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, view_cube_menu, width_tool]
    {"velmorandix_view_cube", "*", "*", "contrast", "Z"},  // contrast 3.59: text (80, 120, 234) on (240, 242, 248) at 1153,132 [branch_settings, circle_edit, circle_tool, code_window, collision_confirm, command_palette, distance_tool, feature_wizard, generation_messages, line_tool, machine_editor, machine_editor_templates, machine_library, main, model_opening, new_branch, point_editor, popup_nav_grid, popup_nav_view_style, results_window, settings, simulation, tooltip_close_button, tooltip_nav_grid, tooltip_nav_orbit, tooltip_tool_open, tooltip_tool_results, tree_menu, unsaved_prompt, width_tool]
    {"velmorandix_view_cube", "de", "*", "contrast", "OBEN"},  // contrast 4.37: text (86, 92, 103) on (208, 208, 213) at 1187,248 [model_opening]
    {"velmorandix_view_cube", "de", "Koyu", "contrast", "RECHTS"},  // contrast 3.77: text (81, 88, 99) on (187, 187, 194) at 1199,281 [code_window]
    {"velmorandix_view_cube", "de", "Koyu", "contrast", "VORNE"},  // contrast 3.77: text (81, 88, 99) on (187, 187, 194) at 1161,281 [code_window]
    {"velmorandix_view_cube", "en", "*", "contrast", "TOP"},  // contrast 3.84: text (85, 87, 98) on (207, 184, 189) at 1189,164 [code_window, model_opening]
    {"velmorandix_view_cube", "en", "Koyu", "contrast", "FRONT"},  // contrast 3.82: text (82, 88, 99) on (188, 189, 196) at 1161,197 [code_window]
    {"velmorandix_view_cube", "en", "Koyu", "contrast", "RIGHT"},  // contrast 3.82: text (82, 88, 99) on (188, 189, 196) at 1203,197 [code_window]
    {"velmorandix_view_cube", "tr", "*", "contrast", "ÜST"},  // contrast 3.84: text (85, 87, 98) on (207, 184, 189) at 1191,162 [code_window, model_opening]
    {"velmorandix_view_cube", "tr", "Koyu", "contrast", "SAĞ"},  // contrast 3.82: text (82, 88, 99) on (188, 189, 196) at 1208,196 [code_window]
    {"velmorandix_view_cube", "tr", "Koyu", "contrast", "ÖN"},  // contrast 3.82: text (82, 88, 99) on (188, 189, 196) at 1170,195 [code_window]
    {"width_window", "de", "Windows", "contrast", "ART"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,298 [width_tool]
    {"width_window", "de", "Windows", "contrast", "GEWÄHLTE WÄNDE (#/#)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,396 [width_tool]
    {"width_window", "de", "Windows", "contrast", "Wände klicken (die Außenflächen des Stegs)."},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,442 [width_tool]
    {"width_window", "de", "Windows", "contrast", "» Im Modell je einen Punkt auf zwei gegenüberliegende"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 21,431 [width_tool]
    {"width_window", "en", "Windows", "contrast", "(the outer faces of the web)."},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,364 [width_tool]
    {"width_window", "en", "Windows", "contrast", "SELECTED WALLS (#/#)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,320 [width_tool]
    {"width_window", "en", "Windows", "contrast", "TYPE"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,222 [width_tool]
    {"width_window", "en", "Windows", "contrast", "» Click one point on each of two opposite walls of the model"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 21,355 [width_tool]
    {"width_window", "tr", "Windows", "contrast", "SEÇİLEN DUVARLAR (#/#)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,320 [width_tool]
    {"width_window", "tr", "Windows", "contrast", "TÜR"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,222 [width_tool]
    {"width_window", "tr", "Windows", "contrast", "dış yüzleri)."},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 20,364 [width_tool]
    {"width_window", "tr", "Windows", "contrast", "» Modelde karşılıklı iki duvara birer nokta tıklayın (kanadın"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 21,355 [width_tool]
    {" Anzeigeeinstellungen/settings_scroll_542A24B4", "de", "Windows", "contrast", "AKZENTFARBE (Markenfarbe)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 72,665 [settings]
    {" Anzeigeeinstellungen/settings_scroll_542A24B4", "de", "Windows", "contrast", "ARBEITSFOLGE-PANEL (erweitert)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 72,532 [settings]
    {" Anzeigeeinstellungen/settings_scroll_542A24B4", "de", "Windows", "contrast", "Ausgeschaltet gilt die alte feste Reihenfolge;"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 72,601 [settings]
    {" Anzeigeeinstellungen/settings_scroll_542A24B4", "de", "Windows", "contrast", "DİL / LANGUAGE / SPRACHE"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 73,298 [settings]
    {" Anzeigeeinstellungen/settings_scroll_542A24B4", "de", "Windows", "contrast", "OBERFLÄCHENSTIL"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 72,396 [settings]
    {" Anzeigeeinstellungen/settings_scroll_542A24B4", "de", "Windows", "contrast", "Änderungen im Panel bleiben wirkungslos."},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 72,612 [settings]
    {" Display settings/settings_scroll_61D076C0", "en", "Windows", "contrast", "ACCENT COLOUR (brand colour)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 72,581 [settings]
    {" Display settings/settings_scroll_61D076C0", "en", "Windows", "contrast", "DİL / LANGUAGE / SPRACHE"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 73,214 [settings]
    {" Display settings/settings_scroll_61D076C0", "en", "Windows", "contrast", "INTERFACE STYLE"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 73,312 [settings]
    {" Display settings/settings_scroll_61D076C0", "en", "Windows", "contrast", "OPERATION ORDER PANEL (advanced)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 72,448 [settings]
    {" Display settings/settings_scroll_61D076C0", "en", "Windows", "contrast", "While off, the old fixed order is used; changes made in"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 72,517 [settings]
    {" Display settings/settings_scroll_61D076C0", "en", "Windows", "contrast", "the panel have no effect."},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 72,530 [settings]
    {" Görüntü Ayarları/settings_scroll_333AED3C", "tr", "Windows", "contrast", "ARAYÜZ STILI"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 72,312 [settings]
    {" Görüntü Ayarları/settings_scroll_333AED3C", "tr", "Windows", "contrast", "DİL / LANGUAGE / SPRACHE"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 73,214 [settings]
    {" Görüntü Ayarları/settings_scroll_333AED3C", "tr", "Windows", "contrast", "Kapalıyken eski sabit sıra kullanılır; panelde yapılmış"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 73,481 [settings]
    {" Görüntü Ayarları/settings_scroll_333AED3C", "tr", "Windows", "contrast", "VURGU RENGİ (marka rengi)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 72,545 [settings]
    {" Görüntü Ayarları/settings_scroll_333AED3C", "tr", "Windows", "contrast", "değişiklikler etkisizdir."},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 72,492 [settings]
    {" Görüntü Ayarları/settings_scroll_333AED3C", "tr", "Windows", "contrast", "İŞLEM SIRASI PANELİ (gelişmiş)"},  // contrast 3.70: text (123, 123, 131) on (240, 240, 245) at 73,409 [settings]
    {" Line measurement", "en", "Windows", "contrast", "⚠ Two points are not selected."},  // contrast 3.43: text (200, 100, 80) on (240, 240, 245) at 20,207 [line_tool, tooltip_close_button]
    {" Linienmessung", "de", "Windows", "contrast", "⚠ Keine zwei Punkte gewählt."},  // contrast 3.43: text (200, 100, 80) on (240, 240, 245) at 20,291 [line_tool, tooltip_close_button]
    {" Çizgi Ölçümü", "tr", "*", "clipped", " Çizgi Ölçümü"},  // cut by its clip rectangle at 36,129 [line_tool, tooltip_close_button]
    {" Çizgi Ölçümü", "tr", "Windows", "contrast", "⚠ # nokta seçilmedi."},  // contrast 3.43: text (200, 100, 80) on (240, 240, 245) at 20,207 [line_tool, tooltip_close_button]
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
