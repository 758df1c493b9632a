// Choosing the NC control of a machine imported from a CAM file: the control is recognised from
// words of the file (maker, model, control, post-processor), and the machine is rebuilt from that
// control's defaults with what the file described carried over. Pure; never fails.
#pragma once
#include "machine/machine.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a CAM machine reader hands to the machine library.
struct CamMachineImport {
    Machine machine;
    std::vector<std::string> warnings;     // what the file does not carry, in the order found
    std::vector<std::string> corrections;  // what the reader changed in or chose from the file's values
    std::string control_note;              // which control was recognised, and from which word
    bool operator==(const CamMachineImport&) const = default;
};

struct DetectedControl {
    std::string control_key;             // "heidenhain", "siemens" or "fanuc"
    std::optional<std::string> keyword;  // the word that decided; none: not recognised (Siemens)
    bool operator==(const DetectedControl&) const = default;
};

// The first keyword, group by group (Heidenhain "heidenhain", "tnc", "itnc"; Siemens "siemens",
// "840", "sinumerik"; Fanuc "fanuc", "robodrill", "haas", "mazak"), found as a word of the text
// with the ASCII letters lower-cased. A keyword counts only where the text's characters beside it
// are of another kind than the keyword's ends (letters, digits, anything else; non-ASCII counts as
// a letter): "TNC640" and "840D" match, "VMC 1840" and "Chaas" do not.
[[nodiscard]] DetectedControl detect_control_key(std::string_view detection_text);

// The control's complete default machine carrying over the reader's names, kinematics, axes,
// travels, feeds and tool limits, with the draft's warnings followed by: the unrecognised-control
// warning, the probe-data warning (always), the Fanuc offset-type warning, and one warning when a
// rotary axis has no travel (min = max = 0). `control_note` names the recognised control.
[[nodiscard]] CamMachineImport detect_control(CamMachineImport draft, std::string_view detection_text);
