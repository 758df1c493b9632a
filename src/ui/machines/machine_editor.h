// The machine editor: the machine library window's editor mode. It edits a working copy of one
// machine in three collapsible sections; only "Kaydet" puts the copy into the library, "İptal"
// drops it. Above the sections it warns of templates written for another control.
#pragma once
#include <imgui.h>

struct AppStateRes;
struct Machine;
namespace os {
struct Dialogs;
}

// --- The editor mode of the library window
// Owns `copy` (taken out of editor_machine) for the frame: draws the scroll area with the editor
// and the "Kaydet"/"İptal" row, and gives the copy back, saves it or drops it.
void machine_editor_mode(AppStateRes& state, os::Dialogs& dialogs, Machine copy, float free_top, ImU32 text_colour,
                         ImU32 weak_text_colour);
// The list mode's note that the editor was not shown in this frame (the next copy starts scrolled
// to its top).
void forget_machine_editor_shown();

// --- Its parts
// The warnings of foreign templates with their conversion button, then the three sections.
void machine_editor_window(Machine& copy, AppStateRes& state, os::Dialogs& dialogs, ImU32 text_colour,
                           ImU32 weak_text_colour);
// "Kaydet" (enabled while the name is not blank) and "İptal".
void machine_editor_bar(Machine copy, AppStateRes& state);

// The most the editor's scroll area may take: the screen below the free area's top less 190,
// held within 200..600.
[[nodiscard]] float machine_editor_scroll_height(float free_top, float screen_height);
