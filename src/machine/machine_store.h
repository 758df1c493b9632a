// The machine library on disk: `machines.json` in the data folder and single-machine export files
// (vxmak; dormak and json are read too). The library is never lost: a list file that cannot be read
// is kept aside under a dated name before anything is written in its place, and every failure comes
// back as a Turkish text for the caller to log.
#pragma once
#include "basics/result.h"
#include "machine/machine.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// --- Texts
// The former product word in machine texts rewritten: "\DORVAK" → "\VELMORANDIX", then "DORVAK.A" →
// "VELMORANDIX.A", then "; DORVAK:" → "; VELMORANDIX:"; case-sensitive, left to right.
[[nodiscard]] std::string migrate_legacy_product_name(std::string_view text);

// A machine list from file bytes: UTF-8 checked, migrated, read.
[[nodiscard]] Result<std::vector<Machine>> read_machine_list_bytes(std::string_view bytes);
// One machine or a list of machines from file bytes, as the import reads them.
[[nodiscard]] Result<std::vector<Machine>> read_machine_file_bytes(std::string_view bytes);

// --- machines.json
inline constexpr std::string_view machine_list_file_name = "machines.json";

struct MachineListLoad {
    std::vector<Machine> machines;
    // Set when the file exists but could not be read: the text to log at error level (it names where
    // the file was kept aside). A missing file is no error.
    std::optional<std::string> error;
};

// Reads `machines.json` from `data_dir`; a file that cannot be read is renamed to
// "machines.bozuk-{today}.json" (or "-2", "-3" … when taken) and the list starts empty.
[[nodiscard]] MachineListLoad load_machines_json(const std::filesystem::path& data_dir, std::uint32_t today);
[[nodiscard]] MachineListLoad load_machines_json();

// Writes the whole list atomically. A machine that fails `validate_machine` refuses the save; an
// existing file that does not read as a machine list is first kept aside (as the load does), and the
// save is refused when that fails. Success may carry a notice (to log at warning level) that such a
// file was kept aside.
[[nodiscard]] Result<std::optional<std::string>> save_machines_json(const std::vector<Machine>& machines,
                                                                   const std::filesystem::path& data_dir,
                                                                   std::uint32_t today);
[[nodiscard]] Result<std::optional<std::string>> save_machines_json(const std::vector<Machine>& machines);

// --- Machine files
// Export writes vxmak; import also reads the former product's dormak and plain json files, each holding
// one machine or a list.
inline constexpr std::string_view machine_file_extension = "vxmak";
inline constexpr std::string_view machine_import_extensions[] = {"vxmak", "dormak", "json"};

// Writes one machine as an export file (pretty JSON object) through the atomic write.
[[nodiscard]] Result<void> export_machine_file(const Machine& machine, const std::filesystem::path& target);
// Reads a machine file holding one machine or a list of machines.
[[nodiscard]] Result<std::vector<Machine>> import_machine_file(const std::filesystem::path& source);
