// Whether the plan and the active machine can produce a program at all: a fixed sequence of checks,
// of which the first that fails names what to mend. Code generation shows that text as its one
// blocking message and writes nothing; the simulation and the plan panel only ask.
#pragma once
#include "machine/machine.h"

#include <optional>
#include <string>
#include <vector>

struct AppStateRes;

// One code template of the machine with the keywords of other controls it holds.
struct ForeignTemplateCommands {
    std::string template_name;       // display name: "Program başı", "Dokunma bloğu", ...
    std::vector<std::string> words;  // in the order found, each once
    bool operator==(const ForeignTemplateCommands&) const = default;
};

// The templates that hold keywords of another control, in template order: header, touch block, rapid
// move, footer, probe on and off, tilted plane enter and exit, TCP on and off, report header, line and
// footer, distance and diameter report, and (except on "siemens") the tool call. Empty when none does.
[[nodiscard]] std::vector<ForeignTemplateCommands> find_foreign_template_commands(const Machine& machine);
