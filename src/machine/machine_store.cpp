/*
 * Moves machine lists and single machines between disk and memory. On the way in, bytes are
 * checked as UTF-8, have the former product word rewritten, and only then reach the JSON reader;
 * on the way out, the text is built completely before a file is touched. Load and save judge an
 * existing list file by the same reading steps, and both put an unreadable one aside instead of
 * dropping it. Nothing is remembered between calls, so a save looks at the disk again.
 */
#include "machine/machine_store.h"

#include "app/data_dir.h"
#include "basics/os_error_text.h"
#include "basics/read_file.h"
#include "machine/machine_json.h"
#include "project/utf8.h"

#include <fmt/format.h>


namespace fs = std::filesystem;

namespace {

// Keeps "no such file" apart from a read failure: the list load treats the first as an empty
// library, the import as an error.
struct FileBytes {
    bool missing = false;
    std::string bytes;
};

// File names are UTF-8 byte strings on the systems we build for.
std::string path_text(const fs::path& path) { return path.string(); }

Result<FileBytes> read_file_bytes(const fs::path& path) {
    std::error_code ec;
    // The status is taken without following links, so a link whose target is gone does not count
    // as missing and goes on to the read. Other status errors also fall through, leaving the read
    // to report them.
    if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) return FileBytes{true, {}};
    Result<std::string> bytes = read_whole_file(path, read_limit::machines);
    if (!bytes) return fail(bytes.error());
    return FileBytes{false, std::move(*bytes)};
}

// Builds the result in a second string and continues behind each match, so inserted text is not
// searched again. `from` must not be empty: it would match at `start` forever without moving on.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t start = 0;
    while (true) {
        const std::size_t found = text.find(from, start);
        if (found == std::string::npos) break;
        out.append(text, start, found - start);
        out += to;
        start = found + from.size();
    }
    // Adds what follows the last match; with no match `start` is still 0 and the whole text is
    // copied.
    out.append(text, start, std::string::npos);
    text = std::move(out);
}

Result<std::string> migrated_utf8(std::string_view bytes) {
    if (!is_valid_utf8(bytes)) return fail("stream did not contain valid UTF-8");
    return migrate_legacy_product_name(bytes);
}

// Why the list file at `file` cannot serve as the machine list; none when it reads (or is missing).
std::optional<std::string> unreadable_reason(const fs::path& file) {
    Result<FileBytes> read = read_file_bytes(file);
    if (!read) return read.error();
    // A missing file has no content to preserve, so it gives no reason to hold up a save.
    if (read->missing) return std::nullopt;
    Result<std::vector<Machine>> list = read_machine_list_bytes(read->bytes);
    if (!list) return list.error();
    return std::nullopt;
}

} // namespace

std::string migrate_legacy_product_name(std::string_view text) {
    std::string migrated(text);
    // This runs on raw JSON, where a backslash is written twice. The match takes the second
    // backslash together with the word and puts one back, so the escape pair stays whole. A bare
    // DORVAK that fits none of the three patterns is left as it is.
    replace_all(migrated, "\\DORVAK", "\\VELMORANDIX");
    replace_all(migrated, "DORVAK.A", "VELMORANDIX.A");
    replace_all(migrated, "; DORVAK:", "; VELMORANDIX:");
    return migrated;
}

// Both the load and the check before a save go through here, which keeps them agreed on what
// counts as a readable list.
Result<std::vector<Machine>> read_machine_list_bytes(std::string_view bytes) {
    Result<std::string> text = migrated_utf8(bytes);
    if (!text) return fail(text.error());
    return deserialize_machine_list(*text);
}

Result<std::vector<Machine>> read_machine_file_bytes(std::string_view bytes) {
    Result<std::string> text = migrated_utf8(bytes);
    if (!text) return fail(text.error());
    // The single machine is tried first and the list second; a single machine comes back as a list
    // of one, so callers handle one shape.
    Result<Machine> one = deserialize_machine(*text);
    if (one) return std::vector<Machine>{std::move(*one)};
    Result<std::vector<Machine>> list = deserialize_machine_list(*text);
    if (list) return list;
    // Tell the reader's complaint about what the file most likely meant to hold.
    const std::size_t first = text->find_first_not_of(" \t\r\n");
    // A text opening with "{" was meant as one machine, so the object reader's error fits.
    // Anything else, including a text of nothing but white space, gets the list reader's error.
    if (first != std::string::npos && (*text)[first] == '{') return fail(one.error());
    return fail(list.error());
}

MachineListLoad load_machines_json(const fs::path& data_dir, std::uint32_t today) {
    const fs::path file = data_dir / machine_list_file_name;
    Result<FileBytes> read = read_file_bytes(file);
    if (read && read->missing) return {};
    // A failed read and a failed parse are folded into one result, so both take the same
    // keep-aside path below.
    Result<std::vector<Machine>> list = read ? read_machine_list_bytes(read->bytes) : fail(read.error());
    if (list) return {std::move(*list), std::nullopt};
    const std::string& reason = list.error();

    Result<fs::path> kept = keep_file_aside(file, today);
    if (!kept) {
        // The unreadable file is still in its place here. The promise not to overwrite it is kept
        // by `save_machines_json`, which repeats the check and refuses if keeping it aside fails
        // again.
        return {{}, fmt::format("machines.json okunamadı: {}. Dosya yanına saklanamadı ({}); makine listesi "
                                "kaydedilirken üzerine yazılmayacak.",
                                reason, kept.error())};
    }
    return {{}, fmt::format("machines.json okunamadı: {}. Dosya '{}' adıyla saklandı; makine listesi boş açıldı.",
                            reason, path_text(kept->filename()))};
}

MachineListLoad load_machines_json() { return load_machines_json(resolve_data_dir(), today_yyyymmdd()); }

Result<std::optional<std::string>> save_machines_json(const std::vector<Machine>& machines, const fs::path& data_dir,
                                                      std::uint32_t today) {
    // Comes before any disk work: a list that cannot be written leaves the folder untouched, even
    // when an unreadable file lies there.
    Result<std::string> text = machine_list_text(machines);
    if (!text) return fail("Makine listesi kaydedilmedi: " + text.error());

    const fs::path file = data_dir / machine_list_file_name;
    std::optional<std::string> notice;
    // Must stand before the write, which would otherwise replace content that nobody has been able
    // to read.
    if (const std::optional<std::string> reason = unreadable_reason(file)) {
        Result<fs::path> kept = keep_file_aside(file, today);
        if (!kept) {
            return fail(fmt::format("Makine listesi kaydedilmedi: mevcut machines.json okunamıyor ({}) ve yanına "
                                    "saklanamadı ({}); üzerine yazılmadı.",
                                    *reason, kept.error()));
        }
        notice = fmt::format("Okunamayan machines.json ({}) '{}' adıyla saklandı.", *reason,
                             path_text(kept->filename()));
    }
    if (const std::error_code ec = write_file_atomic(file, *text)) {
        return fail(fmt::format("Makine listesi kaydedilemedi: {}: {}", path_text(file), os_error_text(ec)));
    }
    return notice;
}

Result<std::optional<std::string>> save_machines_json(const std::vector<Machine>& machines) {
    return save_machines_json(machines, resolve_data_dir(), today_yyyymmdd());
}

Result<void> export_machine_file(const Machine& machine, const fs::path& target) {
    Result<std::string> text = machine_file_text(machine);
    if (!text) return fail("Makine dosyası yazılmadı: " + text.error());
    if (const std::error_code ec = write_file_atomic(target, *text)) {
        return fail(fmt::format("Makine dosyası yazılamadı: {}: {}", path_text(target), os_error_text(ec)));
    }
    return {};
}

// Unlike the list load, a missing source is an error here, and an unreadable source is left where
// it is, under its own name.
Result<std::vector<Machine>> import_machine_file(const fs::path& source) {
    Result<FileBytes> read = read_file_bytes(source);
    if (read && read->missing) return fail(fmt::format("Makine dosyası bulunamadı: {}", path_text(source)));
    if (!read) return fail(fmt::format("Makine dosyası okunamadı: {}: {}", path_text(source), read.error()));
    Result<std::vector<Machine>> machines = read_machine_file_bytes(read->bytes);
    if (!machines) return fail(fmt::format("Makine dosyası okunamadı: {}: {}", path_text(source), machines.error()));
    return machines;
}
