/*
 * Keeps the machine list, the active machine and the editor's working copy consistent while
 * machines are deleted, added, edited and saved. active_machine and editor_machine_index are
 * indices into state.machines, so erasing an entry has to shift them. Actions that change the list
 * do so in memory first, then call save_library, and undo the change when the write fails. Editing
 * works on a copy in editor_machine: with an index it replaces that entry on commit, without one
 * it is appended as a new machine.
 */
#include "library/machine_library_edits.h"

#include "app/app_state.h"
#include "app/data_dir.h"
#include "app/message_log.h"
#include "i18n/translate.h"
#include "library/probe_selection.h"
#include "machine/control_conversion.h"
#include "machine/control_templates.h"
#include "machine/machine_kinematics.h"
#include "machine/machine_store.h"
#include "machine/machine_validate.h"
#include "machine/nc_text.h"
#include "machine/sample_machines.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>

namespace fs = std::filesystem;

namespace {

// The alphabetic property covers letters of all scripts, and the number categories add digits and
// characters such as "²" and "½". A combining accent standing as its own code point is neither, so
// it fails the test.
bool letter_or_digit(UChar32 c) {
    if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
    const std::int8_t category = u_charType(c);
    return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
}

// An unknown key gives 0, the same as the first key, so the result cannot tell the two apart.
template <std::size_t N>
std::uint64_t position_in(const std::array<std::string_view, N>& keys, std::string_view key) {
    const auto it = std::find(keys.begin(), keys.end(), key);
    return it == keys.end() ? 0 : static_cast<std::uint64_t>(it - keys.begin());
}

} // namespace

// --- Rows

std::vector<MachineRow> machine_rows(const std::vector<Machine>& machines) {
    std::vector<MachineRow> rows;
    rows.reserve(machines.size());
    for (std::size_t i = 0; i < machines.size(); ++i) {
        const Machine& m = machines[i];
        // Kinematics and control each fall back to a second field when the preferred one is empty.
        // The row carries its index, so it still finds its machine after sorting or filtering, but
        // only until the vector itself changes.
        rows.push_back(MachineRow{
            m.name, m.manufacturer,
            m.kinematics.empty() ? m.machine_type : std::string(kinematics_display_name(m.kinematics)),
            m.control_model.empty() ? m.control_unit : m.control_model, i});
    }
    return rows;
}

std::string machine_row_details(const MachineRow& row) {
    return fmt::format("{}  {}  [{}]", shown_machine_maker(row.manufacturer), row.kinematics_text, row.control_text);
}

// Mixes 30 percent of the green into each channel. White (255, 255, 255) gives 207, 235.8 and
// 215.1, hence (207, 236, 215).
Rgb active_row_fill(Rgb plain) {
    constexpr Rgb green{95, 191, 122};
    Rgb blended{};
    for (std::size_t i = 0; i < 3; ++i) {
        const float c = plain[i];
        // Calculated in float because the difference can be negative, and rounded because the cast
        // below would cut 235.8 down to 235.
        const float v = std::round(c + (static_cast<float>(green[i]) - c) * 0.3f);
        blended[i] = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
    }
    return blended;
}

// --- Row actions

std::string machine_file_stem(std::string_view name) {
    // Each rejected character becomes its own underscore, without merging: "Mill 5/A" gives
    // "Mill_5_A". Full stops and path separators are replaced too, so the stem cannot add an
    // extension or a folder. An empty name gives an empty stem.
    std::string stem;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
    const auto length = static_cast<std::int32_t>(name.size());
    std::int32_t i = 0;
    while (i < length) {
        const std::int32_t start = i;
        UChar32 c = 0;
        // Moves `i` past one whole character and sets `c` negative for malformed bytes, so the
        // loop advances even on broken text and writes an underscore there.
        U8_NEXT(bytes, i, length, c);
        if (c >= 0 && (c == '-' || letter_or_digit(c))) {
            // Copies the original bytes, so a letter of several bytes stays intact.
            stem.append(name.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        } else {
            stem += '_';
        }
    }
    return stem;
}

void delete_library_machine(AppStateRes& state, std::size_t index, const fs::path& data_dir) {
    if (index >= state.machines.size()) return;
    // The list and both indices are kept together, since restoring only some of them would leave
    // an index pointing at the wrong machine.
    std::vector<Machine> before = state.machines;
    const std::optional<std::size_t> active_before = state.active_machine;
    const std::optional<std::size_t> editor_index_before = state.editor_machine_index;
    state.machines.erase(state.machines.begin() + static_cast<std::ptrdiff_t>(index));
    // With machine 3 active, deleting row 1 makes the index 2, deleting row 3 leaves no active
    // machine, and deleting row 5 changes nothing.
    if (state.active_machine) {
        if (*state.active_machine == index) state.active_machine.reset();
        else if (*state.active_machine > index) --*state.active_machine;
    }
    // A working copy taken from a later row still has to find its entry.
    if (state.editor_machine_index) {
        // Only the link is dropped and the working copy stays open; a later commit appends it as a
        // new machine.
        if (*state.editor_machine_index == index) state.editor_machine_index.reset();
        else if (*state.editor_machine_index > index) --*state.editor_machine_index;
    }
    if (!save_library(state, data_dir)) {
        // The file still holds the machine: so does the list.
        state.machines = std::move(before);
        state.active_machine = active_before;
        state.editor_machine_index = editor_index_before;
        log_message(state, "Makine silinmedi — makine listesi dosyaya yazılamadı.", LogLevel::Error);
    }
}

void delete_library_machine(AppStateRes& state, std::size_t index) { delete_library_machine(state, index, resolve_data_dir()); }

void export_library_machine(AppStateRes& state, std::size_t index, const fs::path& target) {
    if (index >= state.machines.size()) return;
    // Writes the library entry, so changes still waiting in editor_machine are not exported.
    if (Result<void> written = export_machine_file(state.machines[index], target); !written) {
        log_message(state, fmt::format("Dışa aktarılamadı: {}", written.error()), LogLevel::Error);
        return;
    }
    log_message(state, fmt::format("Makine dışa aktarıldı: {}", target.string()), LogLevel::Success);
}

void edit_library_machine(AppStateRes& state, std::size_t index) {
    if (index >= state.machines.size()) return;
    // A copy, so edits reach the library only through commit_editor_machine. It replaces any
    // working copy already open.
    state.editor_machine = state.machines[index];
    state.editor_machine_index = index;
}

// --- New machine

std::string_view control_display_word(std::string_view control_key) {
    if (control_key == "heidenhain") return "Heidenhain";
    if (control_key == "siemens") return "Siemens";
    // Any key other than the two above reads as Fanuc, unknown ones included.
    return "Fanuc";
}

bool has_rotary_variant(std::string_view kinematics_key) { return kinematics_key.starts_with("5axis"); }

Machine new_machine_from_choice(const NewMachineChoice& choice) {
    Machine m = machine_from_template(choice.control_unit, choice.kinematics, choice.rotary_variant);
    // Stored as the program gave it and shown in the language of the moment, until the user renames it.
    m.name = new_machine_name(control_display_word(choice.control_unit));
    return m;
}

void open_new_machine(AppStateRes& state, const NewMachineChoice& choice) {
    state.editor_machine = new_machine_from_choice(choice);
    state.editor_machine_index.reset();
}

// The order is control, kinematics, variant, and choice_from_positions relies on it. Unknown keys
// give 0, as does any variant other than "BC".
std::array<std::uint64_t, 3> choice_positions(const NewMachineChoice& choice) {
    return {position_in(control_keys, choice.control_unit), position_in(kinematics_keys, choice.kinematics),
            choice.rotary_variant == "BC" ? 1u : 0u};
}

NewMachineChoice choice_from_positions(const std::array<std::uint64_t, 3>& positions) {
    NewMachineChoice choice;
    // A position beyond the keys is ignored, so the field keeps the default of NewMachineChoice.
    if (positions[0] < control_keys.size()) choice.control_unit = control_keys[positions[0]];
    if (positions[1] < kinematics_keys.size()) choice.kinematics = kinematics_keys[positions[1]];
    if (positions[2] == 1) choice.rotary_variant = "BC";
    return choice;
}

// --- Sample machines

void add_sample_to_library(AppStateRes& state, const Machine& sample, const fs::path& data_dir) {
    std::string message = add_sample_copy(state.machines, sample);
    if (!save_library(state, data_dir)) {
        // Relies on add_sample_copy having appended exactly one machine at the end.
        state.machines.pop_back();
        log_message(state, "Örnek makine eklenmedi — makine listesi dosyaya yazılamadı.", LogLevel::Error);
        return;
    }
    log_message(state, std::move(message), LogLevel::Success);
}

void add_sample_to_library(AppStateRes& state, const Machine& sample) { add_sample_to_library(state, sample, resolve_data_dir()); }

// --- Machine editor

bool editor_can_save(const Machine& copy) { return !is_blank(copy.name); }

bool templates_are_default(const Machine& copy) {
    // The defaults belong to the copy's present control, so changing `control_unit` without its
    // templates makes this false. Only the five texts below count, and they are compared exactly:
    // one extra space is a difference.
    const ProgramTemplates defaults = control_templates(copy.control_unit);
    return copy.program_header == defaults.program_header && copy.tool_call_line == defaults.tool_call_line &&
           copy.rapid_line == defaults.rapid_line && copy.touch_block == defaults.touch_block &&
           copy.program_footer == defaults.program_footer;
}

std::string_view templates_section_title(const Machine& copy) {
    return templates_are_default(copy) ? "3 · İLERİ — kod şablonları (varsayılan)"
                                       : "3 · İLERİ — kod şablonları (varsayılandan farklı)";
}

void convert_editor_templates(AppStateRes& state, Machine& copy) {
    // Changes the caller's copy only; the library and its file follow at the next commit.
    const std::vector<std::string> groups = convert_foreign_templates(copy);
    log_message(state, fmt::format("Şablonlar {} kontrolüne çevrildi: {}", copy.control_unit, fmt::join(groups, ", ")),
                LogLevel::Success);
}

// Takes the copy by value and moves it back into editor_machine on every failure, so the user's
// input survives. editor_machine_index is left alone then, and a second try aims at the same
// entry. True means that the file has been written.
bool commit_editor_machine(AppStateRes& state, Machine copy, const fs::path& data_dir,
                           const ProbeLibraryPlaces& probe_places) {
    // The blank name is refused without a log message, unlike the failures below.
    if (!editor_can_save(copy)) {
        state.editor_machine = std::move(copy);
        return false;
    }
    if (Result<void> valid = validate_machine(copy); !valid) {
        log_message(state, fmt::format("Makine kaydedilmedi: {}", valid.error()), LogLevel::Error);
        state.editor_machine = std::move(copy);
        return false;
    }
    const std::optional<std::size_t> index = state.editor_machine_index;
    // An index past the end of the list counts as no index, and the copy is appended.
    const bool replaces = index && *index < state.machines.size();
    const std::string name = copy.name;
    std::vector<Machine> before = state.machines;
    if (replaces) {
        // Copied, not moved, because the failure path below hands `copy` back to the editor. The
        // entry takes the id that the copy carries.
        state.machines[*index] = copy;
    } else {
        Machine added = copy;
        // The id is chosen before the machine joins the list, so the copy's own id plays no part
        // in it.
        added.id = next_machine_id(state.machines);
        state.machines.push_back(std::move(added));
    }
    if (!save_library(state, data_dir)) {
        // The library in memory stays what the file holds; the copy waits in the editor for another try.
        state.machines = std::move(before);
        log_message(state,
                    fmt::format("Makine kaydedilmedi: {} — makine listesi dosyaya yazılamadı; düzenleyici açık kaldı.",
                                shown_machine_name(name)),
                    LogLevel::Error);
        state.editor_machine = std::move(copy);
        return false;
    }
    log_message(state, fmt::format("Makine kaydedildi: {}", shown_machine_name(name)), LogLevel::Success);
    // Editing the active machine may have changed its probe body or stylus, so they are chosen
    // again. `replaces` has to be tested first, because two empty optionals would compare equal.
    if (replaces && state.active_machine == index) (void)load_probe_library(state, probe_places);
    state.editor_machine.reset();
    state.editor_machine_index.reset();
    return true;
}

bool commit_editor_machine(AppStateRes& state, Machine copy) {
    const ProbeLibraryPlaces places = probe_library_places();
    return commit_editor_machine(state, std::move(copy), resolve_data_dir(), places);
}

void cancel_editor_machine(AppStateRes& state) {
    state.editor_machine.reset();
    state.editor_machine_index.reset();
}

// --- Library file

bool save_library(AppStateRes& state, const fs::path& data_dir) {
    // The result has two layers. An outer error means the save failed, and callers then undo their
    // change. An inner text is a note from a save that succeeded, so it is logged as a warning and
    // the function still returns true.
    Result<std::optional<std::string>> saved = save_machines_json(state.machines, data_dir, today_yyyymmdd());
    if (!saved) {
        log_message(state, saved.error(), LogLevel::Error);
        return false;
    }
    if (*saved) log_message(state, **saved, LogLevel::Warning);
    return true;
}
