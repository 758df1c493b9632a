// Whether the plan and the active machine can produce a program at all: a fixed sequence of checks,
// of which the first that fails names what to mend. Code generation shows that text as its one
// blocking message and writes nothing; the simulation and the plan panel only ask.
#pragma once
#include "machine/machine.h"

#include <optional>
#include <string>
#include <vector>

struct AppStateRes;

// None when generation may proceed; else the Turkish text of the first check that fails, in this
// order: an active machine; texts written into one NC line free of line breaks; no foreign keyword
// in the header, touch block, rapid move, footer or tool call; the operation order (operations
// view only); a supported control; a touch block for Fanuc and Heidenhain; Fanuc macro ranges; a
// numeric Fanuc probe tool where templates call it; every work-offset branch with a register of
// this control, a write function, valid measurements, enough points and one per direction; no two
// such branches writing the same axis of one register; distance branches of exactly two points;
// TRANS/ROT only on Siemens; TCP templates when TCP tilts; a safe path for every plan point.
// Changes nothing.
[[nodiscard]] std::optional<std::string> validate_generation_inputs(const AppStateRes& state);

// One code template of the machine with the keywords of other controls it holds.
struct ForeignTemplateCommands {
    std::string template_name;       // display name: "Program başı", "Dokunma bloğu", ...
    std::vector<std::string> words;  // in the order found, each once
    bool operator==(const ForeignTemplateCommands&) const = default;
};

// The words joined by ", ", as the messages quote them.
[[nodiscard]] std::string foreign_words_text(const ForeignTemplateCommands& found);

// The templates that hold keywords of another control, in template order: header, touch block, rapid
// move, footer, probe on and off, tilted plane enter and exit, TCP on and off, report header, line and
// footer, distance and diameter report, and (except on "siemens") the tool call. Empty when none does.
[[nodiscard]] std::vector<ForeignTemplateCommands> find_foreign_template_commands(const Machine& machine);
