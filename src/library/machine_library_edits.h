// The machine library window's decisions, without a window: the rows it shows, deleting and
// exporting a machine, the new-machine choice, and the machine editor's working copy (opening,
// converting foreign templates, saving into the library). Every change of the list is written to
// `machines.json` at once; a write failure is logged, never passed over in silence.
#pragma once
#include "library/probe_library_files.h"
#include "machine/machine.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct AppStateRes;

// --- Rows
// What one row of the list shows, copied from the library every frame.
struct MachineRow {
    std::string name;
    std::string manufacturer;
    std::string kinematics_text;  // display name of `kinematics`, or `machine_type` when it is empty
    std::string control_text;     // `control_model`, or `control_unit` when it is empty
    std::size_t index = 0;
    bool operator==(const MachineRow&) const = default;
};

[[nodiscard]] std::vector<MachineRow> machine_rows(const std::vector<Machine>& machines);
// The row's second line, "{maker}  {kinematics}  [{control}]", as a Turkish source text whose maker
// is already shown (a sample's maker in the interface language, a typed one as typed).
[[nodiscard]] std::string machine_row_details(const MachineRow& row);

// An RGB colour 0..255 per channel.
using Rgb = std::array<std::uint8_t, 3>;
// The active machine's row fill: the plain fill blended 30 % towards green (95, 191, 122).
[[nodiscard]] Rgb active_row_fill(Rgb plain);

// --- Row actions
// The proposed file-name stem of an export: every character that is neither a Unicode letter nor
// digit nor "-" becomes "_".
[[nodiscard]] std::string machine_file_stem(std::string_view name);

// Removes machines[index] (no confirmation), keeps the same machine active (or none when it was
// the removed one) and writes the library. An index outside the list does nothing. When the file
// cannot be written, the machine stays (list and indexes as before) and the failure is logged.
void delete_library_machine(AppStateRes& state, std::size_t index, const std::filesystem::path& data_dir);
void delete_library_machine(AppStateRes& state, std::size_t index);

// Writes machines[index] to `target` as one machine file and logs "Makine dışa aktarıldı: {}" or
// "Dışa aktarılamadı: {}".
void export_library_machine(AppStateRes& state, std::size_t index, const std::filesystem::path& target);

// A working copy of machines[index] opens in the editor (replacing any copy open there).
void edit_library_machine(AppStateRes& state, std::size_t index);

// --- New machine
// The new-machine row's choice; it lives in the GUI memory as three small numbers.
struct NewMachineChoice {
    std::string control_unit = "fanuc";
    std::string kinematics = "3axis";
    std::string rotary_variant = "AC";
    bool operator==(const NewMachineChoice&) const = default;
};

inline constexpr std::array<std::string_view, 3> control_keys{"fanuc", "siemens", "heidenhain"};
inline constexpr std::array<std::string_view, 5> kinematics_keys{"3axis", "4axis_a", "5axis_hh", "5axis_ht", "5axis_tt"};

// "Heidenhain" for exactly "heidenhain", "Siemens" for exactly "siemens", else "Fanuc".
[[nodiscard]] std::string_view control_display_word(std::string_view control_key);
// Whether the kinematics takes the A+C / B+C choice (its key begins with "5axis").
[[nodiscard]] bool has_rotary_variant(std::string_view kinematics_key);

// The machine "+ Oluştur" makes: the template of the choice, named "Yeni {} makine".
[[nodiscard]] Machine new_machine_from_choice(const NewMachineChoice& choice);
// Opens that machine in the editor as a machine not yet in the library.
void open_new_machine(AppStateRes& state, const NewMachineChoice& choice);

// The choice as the numbers kept in the GUI memory (positions in the key lists, 0 for "AC", 1 for
// "BC") and back; a number outside its list gives that field's default.
[[nodiscard]] std::array<std::uint64_t, 3> choice_positions(const NewMachineChoice& choice);
[[nodiscard]] NewMachineChoice choice_from_positions(const std::array<std::uint64_t, 3>& positions);

// --- Sample machines
// Appends a copy of `sample` with the next id, writes the library and logs it; when the file cannot
// be written the copy is not kept and the failure is logged.
void add_sample_to_library(AppStateRes& state, const Machine& sample, const std::filesystem::path& data_dir);
void add_sample_to_library(AppStateRes& state, const Machine& sample);

// --- Machine editor
// Whether "Kaydet" is enabled: the name is not blank.
[[nodiscard]] bool editor_can_save(const Machine& copy);
// Whether the five program templates are byte for byte the defaults of the copy's control.
[[nodiscard]] bool templates_are_default(const Machine& copy);
// The third section's title for the copy.
[[nodiscard]] std::string_view templates_section_title(const Machine& copy);

// Replaces the copy's templates that hold another control's commands and logs the groups replaced.
void convert_editor_templates(AppStateRes& state, Machine& copy);

// "Kaydet": a copy with `editor_machine_index` replaces that library entry, any other copy is
// appended with the next id; the library is written, "Makine kaydedildi: {}" logged, and the
// active machine's probe and stylus chosen again when the active machine was saved. A copy that
// fails the machine check is not saved: the check's text is logged and the copy is given back
// for the user to correct. When the library file cannot be written, the write's error and
// "Makine kaydedilmedi: {} — …" are logged as errors, the library keeps its previous entries and
// the copy stays in the editor. Returns whether it was saved.
bool commit_editor_machine(AppStateRes& state, Machine copy, const std::filesystem::path& data_dir,
                           const ProbeLibraryPlaces& probe_places);
bool commit_editor_machine(AppStateRes& state, Machine copy);
// "İptal": the copy is dropped and the library untouched.
void cancel_editor_machine(AppStateRes& state);

// --- Library file
// Writes the library to `machines.json` in `data_dir`, logging a failure (error) or a notice
// (warning) that a broken file was kept aside. Returns whether the file was written.
bool save_library(AppStateRes& state, const std::filesystem::path& data_dir);
