// The work-offset registers each control gets by default: Fanuc G54–G59 and G54.1 P1–P48 written by
// address, the Siemens settable frames 1–6, the Heidenhain presets 1–6 written by FN 25.
#pragma once
#include "machine/machine.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Fanuc: 54 registers; Heidenhain: six presets labelled "G54"–"G59"; any other key: six Siemens
// frames labelled "G54"–"G59".
[[nodiscard]] std::vector<WcsRegisterConfig> default_wcs_registers(std::string_view control_key);

// A register's read-back hint as shown: the hint the defaults give in the interface language, one the
// user wrote as it stands.
[[nodiscard]] std::string shown_wcs_read_hint(std::string_view hint);

// A Fanuc register written to the system variables #base, #base+1, #base+2 in update mode.
[[nodiscard]] WcsRegisterConfig fanuc_wcs_register(std::string_view label, std::uint64_t base);
