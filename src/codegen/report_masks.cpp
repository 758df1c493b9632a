/*
 * Picks the mask files a machine's report templates name, compares each with what already stands
 * in the target folder, and writes them. Planning comes first and only reads. The caller can then
 * ask the user about differing files and pass the answer with the same plan to the writing step,
 * which acts on the states recorded in it.
 */
#include "codegen/report_masks.h"

#include "app/data_dir.h"
#include "basics/os_error_text.h"
#include "basics/read_file.h"

#include <fmt/format.h>

namespace {

constexpr std::array<ReportMask, 4> masks{{
    {"VELMORANDIX.A", R"("%S",QS1601;)"},
    {"MASK.A", R"("NOKTA %3.0LF: X=%9.4LF Y=%9.4LF Z=%9.4LF NOM=%9.4LF FARK=%9.4LF",Q109,Q101,Q102,Q103,Q105,Q104;)"},
    {"MASKD.A", R"("MESAFE %2.0LF: %9.4LF MM",Q111,Q110;)"},
    {"MASKC.A", R"("CAP %2.0LF: NOM=%9.4LF OLC=%9.4LF FARK=%9.4LF",Q111,Q112,Q113,Q110;)"},
}};

MaskFileState existing_state(const std::filesystem::path& path, const ReportMask& mask) {
    std::error_code error;
    // A lookup that ends in an error does not count as missing; it goes on to the read below, and
    // a failed read gives Different, so the user is asked.
    if (!std::filesystem::exists(path, error) && !error) return MaskFileState::Missing;
    const Result<std::string> bytes = read_whole_file(path, read_limit::report_mask);
    // The comparison is byte for byte: the same mask line ending in a carriage return and line
    // feed counts as Different.
    return bytes && *bytes == report_mask_content(mask) ? MaskFileState::Same : MaskFileState::Different;
}

} // namespace

const std::array<ReportMask, 4>& report_masks() { return masks; }

std::string report_mask_content(const ReportMask& mask) { return std::string(mask.line) + "\n"; }

std::vector<ReportMask> report_masks_for_machine(const Machine& machine) {
    // The line feeds between the templates keep a file name from forming across the end of one and
    // the start of the next.
    const std::string templates = machine.report_line + "\n" + machine.distance_report_line + "\n" +
                                  machine.diameter_report_line + "\n" + machine.report_header;
    std::vector<ReportMask> chosen{masks[0]};
    for (std::size_t i = 1; i < masks.size(); ++i) {
        // A plain, case-sensitive text search. "MASK.A" is not found inside "MASKD.A", because the
        // D stands before the dot.
        if (templates.find(masks[i].file_name) != std::string::npos) chosen.push_back(masks[i]);
    }
    return chosen;
}

std::vector<PlannedMask> plan_report_masks(const std::filesystem::path& folder, const Machine& machine) {
    std::vector<PlannedMask> planned;
    for (const ReportMask& mask : report_masks_for_machine(machine)) {
        const std::filesystem::path path = folder / std::string(mask.file_name);
        planned.push_back({mask, path, existing_state(path, mask)});
    }
    return planned;
}

bool replaces_other_files(const std::vector<PlannedMask>& masks) {
    for (const PlannedMask& m : masks) {
        if (m.existing == MaskFileState::Different) return true;
    }
    return false;
}

std::vector<MaskMessage> write_report_masks(const std::vector<PlannedMask>& masks, bool replace_different) {
    std::vector<MaskMessage> messages;
    for (const PlannedMask& m : masks) {
        const std::string shown = m.path.string();
        if (m.existing == MaskFileState::Different && !replace_different) {
            messages.push_back({LogLevel::Warning,
                                fmt::format("Mask dosyası korundu, içeriği farklı: {} — üzerine yazılmadı.", shown)});
            continue;
        }
        // Missing and Same files both come here, so an identical mask is written again and
        // reported as a success.
        if (const std::error_code error = write_file_atomic(m.path, report_mask_content(m.mask))) {
            messages.push_back({LogLevel::Warning,
                                fmt::format("Mask dosyası yazılamadı ({}): {}", m.mask.file_name, os_error_text(error))});
            continue;
        }
        messages.push_back({LogLevel::Success,
                            fmt::format("Rapor mask dosyası yazıldı: {} (kontrole TNC:\\VELMORANDIX\\ altına kopyalayın)",
                                        shown)});
    }
    return messages;
}
