// Texts of the project and the machine that the programs write into a single NC line: a line break
// or control character inside one would end the line early and start a block nobody wrote.
#pragma once
#include "machine/machine.h"
#include "project/branches.h"

#include <optional>
#include <string>
#include <vector>

// The refusal text for the first such field that holds a line break or another control character,
// naming the field: the probing parameters' tool and probing command, the machine's probe tool,
// CYCLE800 tool carrier and mode, axis clamp commands, report file, rotary axis names, and the
// addresses and preset of each work-offset register a "wcs" branch names. None when all are clean.
[[nodiscard]] std::optional<std::string> check_single_line_fields(const AppParams& params, const Machine* machine,
                                                                  const std::vector<PointGroup>& groups);
