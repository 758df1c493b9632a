// The eight sample machines a user can start from, and adding a copy of one to the machine list.
// The samples are never stored as such; only the copies the user adds become library machines.
#pragma once
#include "machine/machine.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Fanuc 3-axis, Robodrill, Fanuc 4-axis, Siemens 3-axis, Siemens 5-axis head-table (BC) and
// table-table (AC), Heidenhain TNC 640 table-table (BC), iTNC 530 head-head (AC), in that order,
// with typical travel, feed and magazine values.
[[nodiscard]] std::vector<Machine> sample_machines();

// One above the largest id in the list, 0 for an empty list. When the largest id is the top of the
// range, the smallest id no machine uses, so that a new machine never shares an id.
[[nodiscard]] std::uint64_t next_machine_id(const std::vector<Machine>& machines);

// Appends a copy of `sample` with the next id and returns the log text for it (level success). The
// caller saves the list; the active machine does not change.
std::string add_sample_copy(std::vector<Machine>& machines, const Machine& sample);
// --- Names the program gives
// Machines keep these names in Turkish, as stored; they are shown in the interface language until
// the user changes them, and then the name is the user's own.
// The name "+ Oluştur" gives a machine of that control word ("Fanuc", "Siemens", "Heidenhain").
[[nodiscard]] std::string new_machine_name(std::string_view control_word);
// The name a CAM machine file without vendor, model or description gets.
inline constexpr std::string_view unnamed_import_machine_name = "İçe aktarılan makine";

// A machine's name as shown: one the program gave (a sample's, a new or an imported machine's, also
// with the " (2)", " (3)" … a taken name gets on loading) in the interface language; a name the user
// typed or changed as it stands.
[[nodiscard]] std::string shown_machine_name(std::string_view name);
// A machine's maker and type as shown: a sample's maker and the kinematics name a new machine gets
// as its type in the interface language, typed ones as they stand.
[[nodiscard]] std::string shown_machine_maker(std::string_view maker);
[[nodiscard]] std::string shown_machine_type(std::string_view type);
