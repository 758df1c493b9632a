// The Heidenhain report masks: the FN 16 F-PRINT format files the report templates print through.
// They are written beside a saved Heidenhain program and copied by the user to TNC:\VELMORANDIX\ on
// the control. Each file holds one mask line and a line feed: plain ASCII, no carriage return.
//
// A file of the same name that already stands in the folder with other content (a mask the user
// adapted, or a file of another program) is never replaced silently: the caller is told and asks.
#pragma once
#include "app/message_log.h"
#include "machine/machine.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// --- The masks
struct ReportMask {
    std::string_view file_name;  // "VELMORANDIX.A", "MASK.A", "MASKD.A", "MASKC.A"
    std::string_view line;       // the mask line without its line feed
};
// All four, in writing order.
[[nodiscard]] const std::array<ReportMask, 4>& report_masks();
// The file's bytes: the mask line and one line feed.
[[nodiscard]] std::string report_mask_content(const ReportMask& mask);
// The masks a saved program of this machine needs: "VELMORANDIX.A" always, each named mask when the
// machine's point, distance, diameter or header report template names it.
[[nodiscard]] std::vector<ReportMask> report_masks_for_machine(const Machine& machine);

// --- Writing beside a program
enum class MaskFileState : std::uint8_t {
    Missing,    // no file of that name
    Same,       // the file already holds exactly this mask
    Different,  // another file stands there (other content, or unreadable)
};
struct PlannedMask {
    ReportMask mask;
    std::filesystem::path path;
    MaskFileState existing = MaskFileState::Missing;
};
// The masks of the machine with the state of their target files in `folder`.
[[nodiscard]] std::vector<PlannedMask> plan_report_masks(const std::filesystem::path& folder, const Machine& machine);
// True when writing would replace a file with other content: the caller asks the user first.
[[nodiscard]] bool replaces_other_files(const std::vector<PlannedMask>& masks);

struct MaskMessage {
    LogLevel level = LogLevel::Info;
    std::string text;  // Turkish source text
    bool operator==(const MaskMessage&) const = default;
};
// Writes the planned masks atomically, each on its own: a failure does not stop the next one. A file
// with other content is replaced only when `replace_different`; otherwise it is kept and named.
// Returns one message per mask, for the message log.
[[nodiscard]] std::vector<MaskMessage> write_report_masks(const std::vector<PlannedMask>& masks, bool replace_different);
