// The unsaved-changes prompt in the middle of the screen, drawn while its flag is set; the answer
// is carried out in the same frame.
#pragma once

struct AppStateRes;
namespace os {
struct Dialogs;
}

void draw_unsaved_prompt(AppStateRes& state, os::Dialogs& dialogs, bool escape_pressed);
