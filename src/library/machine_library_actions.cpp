/*
 * Switches the active machine and turns a machine file chosen by the user into either new library
 * entries or one working copy in the editor. load_machine_file reads the bytes, requires UTF-8 and
 * branches on the extension. The CAM branch parses, validates and fills editor_machine, while the
 * other branch appends to state.machines and saves at once. Both branches check names against
 * state.machines and report through the message log, not through return values. The active machine
 * is an index into that same vector, so loaded machines go to its end and leave existing indices
 * valid.
 */
#include "library/machine_library_actions.h"

#include "app/app_state.h"
#include "app/data_dir.h"
#include "app/message_log.h"
#include "basics/read_file.h"
#include "library/cam_machine_import.h"
#include "library/library_text.h"
#include "library/machine_library_edits.h"
#include "library/probe_library_files.h"
#include "library/probe_selection.h"
#include "library/xml_machine_reader.h"
#include "machine/machine_store.h"
#include "machine/machine_validate.h"
#include "machine/nc_text.h"
#include "machine/sample_machines.h"
#include "plan/plan_revision.h"
#include "project/utf8.h"

#include <fmt/format.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// The comparison is exact, so "Mill" and "mill" count as two different names.
bool name_taken(const std::vector<Machine>& machines, std::string_view name) {
    return std::any_of(machines.begin(), machines.end(), [&](const Machine& m) { return m.name == name; });
}

bool id_taken(const std::vector<Machine>& machines, std::uint64_t id) {
    return std::any_of(machines.begin(), machines.end(), [&](const Machine& m) { return m.id == id; });
}

// The library is found by name (the settings keep the active machine's name), so two machines may
// never share one.
void make_name_unique(AppStateRes& state, Machine& machine) {
    // `machine` must not be in the list yet, or it would clash with itself and be renamed.
    const std::string unique = unique_machine_name(state.machines, machine.name);
    if (unique == machine.name) return;
    // Logged before the assignment, because the message needs the old name as well as the new one.
    log_message(state, fmt::format("'{}' adında bir makine kütüphanede var; yüklenen makinenin adı '{}' oldu.",
                                   shown_machine_name(machine.name), shown_machine_name(unique)),
                LogLevel::Info);
    machine.name = unique;
}

// Accepts or rejects the file as a whole: a single blank name fails all its records, so the caller
// never appends part of a file.
Result<std::vector<Machine>> read_own_machines(std::string_view text) {
    Result<std::vector<Machine>> machines = read_machine_file_bytes(text);
    if (!machines) return fail(fmt::format("dosya makine tanımı olarak çözülemedi ({})", machines.error()));
    if (machines->empty()) return fail("dosyada hiç makine kaydı yok");
    if (std::any_of(machines->begin(), machines->end(), [](const Machine& m) { return is_blank(m.name); })) {
        return fail("dosyadaki kayıt(lar) adsız — geçerli bir makine dosyası değil");
    }
    return machines;
}

void add_own_machines(AppStateRes& state, std::string_view text, const fs::path& data_dir) {
    Result<std::vector<Machine>> machines = read_own_machines(text);
    if (!machines) {
        log_message(state, fmt::format("Makine yüklenemedi: {}", machines.error()), LogLevel::Error);
        return;
    }
    // The entries before this position are not touched below, so the old length is all that is
    // needed to undo the load.
    const std::size_t kept = state.machines.size();
    for (Machine& machine : *machines) {
        // The checks see the machines appended in earlier rounds too, so records within one file
        // are also kept apart. Two records named "Mill" loaded into an empty library become "Mill"
        // and "Mill (2)".
        if (id_taken(state.machines, machine.id)) machine.id = next_machine_id(state.machines);
        make_name_unique(state, machine);
        state.machines.push_back(std::move(machine));
    }
    if (!save_library(state, data_dir)) {
        state.machines.resize(kept);
        log_message(state, "Makine yüklenemedi: makine listesi dosyaya yazılamadı", LogLevel::Error);
        return;
    }
    // The elements have been moved from, but the vector keeps its length, so the count still
    // holds.
    log_message(state, fmt::format("{} makine içe aktarıldı.", machines->size()), LogLevel::Success);
}

void open_cam_machine(AppStateRes& state, std::string_view text) {
    Result<CamMachineImport> imported = read_cam_machine_text(text);
    // A validation error is folded into `imported`, so an unreadable file and an invalid machine
    // leave through the same message, before the editor is touched.
    if (imported) {
        if (Result<void> valid = validate_machine(imported->machine); !valid) imported = fail(valid.error());
    }
    if (!imported) {
        log_message(state, fmt::format("Makine yüklenemedi: {}", imported.error()), LogLevel::Error);
        return;
    }
    Machine& machine = imported->machine;
    // Shows the name as the import delivered it; a rename follows further down with its own note.
    log_message(state,
                fmt::format("CAM makine dosyası okundu: {} ({}, {}). Kaydetmeden önce kontrol edin.", machine.name,
                            machine.control_unit, kinematics_display_name(machine.kinematics)),
                LogLevel::Success);
    if (!imported->control_note.empty()) log_message(state, imported->control_note, LogLevel::Info);
    for (const std::string& warning : imported->warnings) {
        log_message(state, fmt::format("Eksik: {}", warning), LogLevel::Warning);
    }
    for (const std::string& correction : imported->corrections) {
        log_message(state, fmt::format("⚠ {}", correction), LogLevel::Warning);
    }
    make_name_unique(state, machine);
    state.editor_machine = std::move(machine);
    // An empty index marks a new machine: commit_editor_machine then appends the copy with a fresh
    // id instead of overwriting the entry edited before.
    state.editor_machine_index.reset();
}

// The text after byte-order marks and leading white space.
std::string_view cam_text_start(std::string_view text) {
    // The trimmed view serves only to find the start, so it must point into `text`. With two
    // leading spaces the offset is 2, and the result runs to the original end. It borrows the
    // caller's bytes.
    text = skip_byte_order_marks(text);
    const std::string_view trimmed = trim_white_space(text);
    return trimmed.empty() ? trimmed : text.substr(static_cast<std::size_t>(trimmed.data() - text.data()));
}

} // namespace

void select_active_machine(AppStateRes& state, std::size_t index, const ProbeLibraryPlaces& places) {
    if (index >= state.machines.size()) return;
    // Set before load_probe_library, which receives the state and the places but not the index.
    state.active_machine = index;
    // The control, its stylus and its templates decide what is derived from the plan.
    note_plan_change(state);
    const ProbeSelection found = load_probe_library(state, places);
    const Machine& machine = state.machines[index];
    std::string message = fmt::format("Aktif makine: {}", shown_machine_name(machine.name));
    if (found.sensor_found) message += fmt::format(" | Prob: {}", shown_probe_item_name(machine.sensor_name));
    if (found.stylus_found) message += fmt::format(" | Uç: {}", shown_probe_item_name(machine.stylus_name));
    log_message(state, std::move(message), LogLevel::Success);
}

void select_active_machine(AppStateRes& state, std::size_t index) {
    select_active_machine(state, index, probe_library_places());
}

std::string machine_file_extension_of(const fs::path& path) { return unicode_lower(file_extension(path)); }

Result<CamMachineImport> read_cam_machine_text(std::string_view text) {
    const std::string_view start = cam_text_start(text);
    if (start.starts_with('{')) return import_cam_machine(start);
    if (start.starts_with('<')) return read_xml_machine(start);
    return fail("tanınmayan makine dosyası (JSON .mch ya da XML .machine bekleniyor)");
}

void load_machine_file(AppStateRes& state, const fs::path& path, const fs::path& data_dir) {
    Result<std::string> bytes = read_whole_file(path, read_limit::machines);
    // Invalid UTF-8 is turned into a read error, so both failures share the message below and no
    // reader sees such bytes.
    if (bytes && !is_valid_utf8(*bytes)) bytes = fail("UTF-8 metin değil");
    if (!bytes) {
        log_message(state, fmt::format("Makine yüklenemedi: dosya okunamadı: {}", bytes.error()), LogLevel::Error);
        return;
    }
    const std::string extension = machine_file_extension_of(path);
    // The extension is already in lower case, so "MILL.MCH" takes the CAM branch. A name without
    // an extension goes to the other one.
    if (extension == "machine" || extension == "mch") {
        open_cam_machine(state, *bytes);
    } else {
        add_own_machines(state, *bytes, data_dir);
    }
}

void load_machine_file(AppStateRes& state, const fs::path& path) { load_machine_file(state, path, resolve_data_dir()); }

std::string unique_machine_name(const std::vector<Machine>& machines, const std::string& name) {
    // The suffix is added to the whole given name: a taken "Mill (2)" becomes "Mill (2) (2)", not
    // "Mill (3)".
    if (!name_taken(machines, name)) return name;
    // Each round tries a different name and the list is finite, so a free one is found and the
    // loop ends.
    for (std::uint64_t n = 2;; ++n) {
        std::string candidate = fmt::format("{} ({})", name, n);
        if (!name_taken(machines, candidate)) return candidate;
    }
}
