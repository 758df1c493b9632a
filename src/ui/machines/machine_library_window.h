// The machine library window: the list of machines with their select, edit, export and delete
// buttons, the new-machine row, the sample-machine menu and file loading; while a working copy is
// open the same window shows the machine editor instead of the list. The decisions live in
// library/machine_library_edits.h; this file only draws and forwards the clicks.
#pragma once
#include <imgui.h>

#include <string>

struct AppStateRes;
struct MachineRow;
struct NewMachineChoice;
namespace os {
struct Dialogs;
}

// --- The window, as the frame pass shows it while show_machine_library is set
// `free_top` is the top of the screen area the docked panels leave free.
void draw_machine_library_window(AppStateRes& state, os::Dialogs& dialogs, float free_top);

// --- Its parts
// The content of one frame; sets `close_requested` when its close button is clicked.
void machine_library_window(bool& close_requested, AppStateRes& state, os::Dialogs& dialogs, float free_top);
// The left column of a row: the name and the details line.
void machine_row_text(const MachineRow& row, ImU32 text_colour, ImU32 weak_text_colour);
// The buttons of a row ("Seç"/"Seçili", "✏", "💾", "🗑") and their actions.
void machine_row_actions(AppStateRes& state, const MachineRow& row, os::Dialogs& dialogs);
// The new-machine row: control, kinematics, A+C/B+C and "+ Oluştur".
void new_machine_dialog(NewMachineChoice& choice, AppStateRes& state);
// The row of "Örnek makineler" and "📂 Dosyadan Yükle"; the samples' list opens below it in the
// frame of the click and closes on a choice, a second click or Esc.
void machine_library_menus(AppStateRes& state, os::Dialogs& dialogs);
// The list: one button per sample machine; a click adds a copy to the library and returns true.
bool sample_machine_chooser(AppStateRes& state);
