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
// A machine's name as shown: a sample's own name, which the program gave it, in the interface
// language; a name the user typed or changed as it stands.
[[nodiscard]] std::string shown_machine_name(std::string_view name);
