// The check a machine passes before it is saved, the same the machine file reader applies: finite
// numbers, one-line NC texts free of line breaks and control characters, known enumerated values.
#pragma once
#include "basics/result.h"
#include "machine/machine.h"

// Success, or the Turkish text of the first fault, naming the machine and the field.
[[nodiscard]] Result<void> validate_machine(const Machine& machine);
