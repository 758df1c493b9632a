// The setup sheet the operator takes to the machine with the program: machine and probe, safe
// height, the work offsets the program writes, the branch order, the warnings of the checks and a
// checklist with signature lines. Always Turkish. The sheet is built from narrow inputs that the
// caller resolves from the state; the checklist and signatures keep their places, and content that
// would run into them continues on a further page.
#pragma once
#include "basics/result.h"
#include "basics/vec3.h"
#include "plan/point_numbers.h"
#include "results/pdf_document.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct AppStateRes;
struct Machine;
struct PointGroup;
struct ProbePoint;
struct BranchOrderEntry;
namespace os {
struct Dialogs;
}

// --- Inputs
struct SetupSheetBranch {
    std::string name;
    std::string purpose;  // "Ölçme", "Sıfır (WCS)" or "Mesafe"
    std::string detail;
    std::size_t point_count = 0;
    bool operator==(const SetupSheetBranch&) const = default;
};

// The printed part of the cycle-time estimate.
struct SetupSheetCycle {
    float total_s = 0.0f;
    std::uint64_t touch_count = 0;
    float rapid_mm = 0.0f;
    bool operator==(const SetupSheetCycle&) const = default;
};

struct SetupSheetInput {
    std::uint32_t date_yyyymmdd = 19700101;
    std::string program_name;   // "VELMORANDIX." and the control's extension
    std::string model_text;     // model path, else model name
    std::string machine_text;   // "name (control model)", or "seçilmedi"
    std::string probe_name;     // "-" when none
    float stylus_length = 0.0f;  // mm
    float ball_radius = 0.0f;    // mm
    std::string probe_tool_number;
    float safe_z = 0.0f;                 // mm
    std::optional<Vec3> safe_pos;        // machine coordinates
    std::optional<SetupSheetCycle> cycle;
    std::vector<std::string> wcs_rows;          // the work offsets the program writes, sheet order
    std::vector<SetupSheetBranch> branches;     // sheet order
    std::vector<std::string> warnings;
    bool operator==(const SetupSheetInput&) const = default;
};

// What the sheet takes from outside the plan records: the probe settings and the services of code
// generation, supplied by the caller.
struct SetupSheetExtras {
    std::string sensor_name;   // the selected probe body
    float stylus_length = 0.0f;
    float ball_radius = 0.0f;
    std::string probe_tool_number;              // of the parameters' tool value and the machine
    std::optional<SetupSheetCycle> cycle;       // absent for an empty plan
    std::vector<std::string> machine_limit_texts;   // checks of the active machine's limits
    std::vector<std::string> program_check_texts;   // checks of the program, run on an empty text
    std::function<std::string(const std::string& control_unit, const std::string& wcs_register)> wcs_register_label;
    std::function<std::string(const std::string& wcs_method)> wcs_method_label;
};

// --- Resolving the inputs
// "VELMORANDIX." with "nc" (fanuc), "h" (heidenhain) or "mpf" (any other control, or none).
[[nodiscard]] std::string setup_sheet_program_name(const Machine* machine);
// The branches in sheet order (those named in the plan order first, then the rest as stored) with
// purpose, detail and point count, and the work-offset rows of "wcs" branches that have points. A
// distance end that names a plan point is shown as the program names it, "P#" and the point's plan
// number from `numbers` (never its id); without a number the key stands as stored.
struct SetupSheetBranches {
    std::vector<SetupSheetBranch> rows;
    std::vector<std::string> wcs_rows;
};
[[nodiscard]] SetupSheetBranches setup_sheet_branches(const std::vector<PointGroup>& groups,
                                                      const std::vector<ProbePoint>& points,
                                                      const std::vector<BranchOrderEntry>& branch_order,
                                                      const Machine* machine, const SetupSheetExtras& extras,
                                                      const PointNumbers& numbers = {});
// The warnings printed: without a machine only "Makine seçilmedi."; else the machine checks then the
// program checks, equal neighbours once, each without a leading warning or error sign (the PDF
// fonts cannot show it).
[[nodiscard]] std::vector<std::string> setup_sheet_warnings(bool has_machine, const SetupSheetExtras& extras);
// Everything the sheet prints, taken from the state and the extras, dated `date_yyyymmdd`.
[[nodiscard]] SetupSheetInput setup_sheet_input(const AppStateRes& state, const SetupSheetExtras& extras,
                                                std::uint32_t date_yyyymmdd);

// --- Building and exporting
[[nodiscard]] std::vector<PdfPage> build_setup_sheet_pages(const SetupSheetInput& input);
[[nodiscard]] std::string build_setup_sheet_pdf(const SetupSheetInput& input);
// Asks for a target ("<project>_kurulum.pdf", filter "PDF"), builds the sheet of today's local
// date, writes it and logs the outcome; a cancelled dialog builds and logs nothing.
void export_setup_sheet(AppStateRes& state, os::Dialogs& dialogs, const SetupSheetExtras& extras);
