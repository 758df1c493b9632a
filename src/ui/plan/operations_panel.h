// The left panel's operations section, shown while the display setting "İŞLEM SIRASI PANELİ" is
// on (and code generation then follows this list): the title, the results import row, the order
// warnings, one entry per operation with its switch, move and remove buttons, "+ Tolerans" for
// results and the two rows of every tolerance check. Rows record requests that are applied after
// the list.
#pragma once

struct AppStateRes;
struct MeshHandles;
namespace os {
struct Dialogs;
}

void operations_section(AppStateRes& state, MeshHandles& handles, os::Dialogs& dialogs);
