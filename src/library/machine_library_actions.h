// The machine library's actions that need no window: making a machine the active one (which
// chooses its probe body and stylus) and loading a machine file chosen by the user. Our own machine
// files join the library at once; CAM machine files open in the machine editor for review. Every
// outcome is logged; nothing is thrown.
#pragma once
#include "basics/result.h"
#include "library/control_detection.h"
#include "library/probe_library_files.h"
#include "machine/machine.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct AppStateRes;

// --- Choosing the active machine
// Makes machines[index] active, chooses its probe body and stylus (`load_probe_library`) and logs
// "Aktif makine: {}" with " | Prob: {}" and " | Uç: {}" for the entries found. An index outside the
// library does nothing.
void select_active_machine(AppStateRes& state, std::size_t index, const ProbeLibraryPlaces& places);
void select_active_machine(AppStateRes& state, std::size_t index);

// --- Loading a machine file
// The extension that chooses the reader: the text after the last full stop of the file name in
// Unicode lower case; empty for a name without one, one whose only full stop comes first, and "..".
[[nodiscard]] std::string machine_file_extension_of(const std::filesystem::path& path);

// Extensions "machine" and "mch" read a CAM machine (the text decides: "{" JSON, "<" XML) and put it
// into the editor as a new machine; every other extension reads one machine or a list of machines
// in our own form, appends them to the library and writes `machines.json` into `data_dir`. A
// loaded machine whose id or name is taken in the library gets a fresh id or a unique name
// ("{name} (2)", …). Failures, a library file that cannot be written included, leave library and
// editor as they were.
void load_machine_file(AppStateRes& state, const std::filesystem::path& path, const std::filesystem::path& data_dir);
void load_machine_file(AppStateRes& state, const std::filesystem::path& path);

// The CAM readers by the text's first character after byte-order marks and white space, or
// "tanınmayan makine dosyası (JSON .mch ya da XML .machine bekleniyor)".
[[nodiscard]] Result<CamMachineImport> read_cam_machine_text(std::string_view text);

// `name`, or "{name} (2)", "{name} (3)" … for the first that no machine of the list bears.
[[nodiscard]] std::string unique_machine_name(const std::vector<Machine>& machines, const std::string& name);
