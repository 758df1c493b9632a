// The probe section of the machine editor's basics tab: the probe body and stylus pickers over the
// probe library with their side-view preview and the stylus notes, the import of a CAM tool
// library, and the warning that no library was found. Writes only `sensor_name` and `stylus_name`
// of the working copy; the library itself lives in the state.
#pragma once
#include "library/probe_preview.h"

#include <imgui.h>

#include <string>
#include <vector>

struct AppStateRes;
struct Machine;
namespace os {
struct Dialogs;
}

void machine_probe_section(Machine& copy, AppStateRes& state, os::Dialogs& dialogs, ImU32 text_colour,
                           ImU32 weak_text_colour);

// A `width` × 130 canvas that only reacts to hovering, noted under `id`, with the shapes painted on
// its dark background.
void paint_probe_preview(const std::vector<PreviewShape>& shapes, float width, const std::string& id);
