/*
 * Produces the printed setup sheet as a PDF. setup_sheet_input collects plain values from the
 * application state and the extras, build_setup_sheet_pages draws them, and export_setup_sheet
 * asks for a path and writes the bytes. The sections are drawn from top to bottom and pass on one
 * running position, flow.cursor, so their order is the order on paper and each one relies on where
 * the last one stopped. Text positions count down from the top of the page, rectangles and lines
 * count up from its bottom.
 */
#include "results/setup_sheet.h"

#include "app/app_state.h"
#include "app/data_dir.h"
#include "app/message_log.h"
#include "app/project_files.h"
#include "basics/os_error_text.h"
#include "codegen/deviation_blocks.h"
#include "i18n/translate.h"
#include "library/probe_library_files.h"
#include "machine/sample_machines.h"
#include "platform/os/dialogs.h"
#include "results/pdf_page_flow.h"
#include "results/pdf_text_fit.h"
#include "results/report_export_date.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace {

constexpr PdfRgb text_colour{25, 30, 40};
constexpr PdfRgb grey{110, 118, 130};
constexpr PdfRgb accent{5, 80, 167};
constexpr PdfRgb warning_colour{170, 90, 0};
constexpr PdfRgb header_band{226, 232, 242};
constexpr PdfRgb stripe{246, 247, 250};
constexpr PdfRgb check_box{230, 232, 236};
constexpr PdfRgb signature_line{150, 155, 165};

constexpr std::string_view title = "Velmor Andix Kurulum Föyü";
// Values start at x = 150 and may reach 555, the edge the date is aligned to. Details start at 340
// and end at 500, which leaves 10 units before the point count at 510.
constexpr float value_width_limit = 405.0f;
constexpr float detail_width_limit = 160.0f;
// The first warnings keep their room beside the branch table; the rest continue on the next page.
constexpr std::size_t warnings_kept_together = 8;

// Baselines below these run into what stays at fixed places: the checklist on the first page, the
// footer on the others.
constexpr float first_page_content_limit = 688.0f;
constexpr float later_page_content_limit = 796.0f;
// The branch table ends with "… +N dal" past these baselines.
constexpr float first_page_table_limit = 672.0f;
constexpr float later_page_table_limit = 782.0f;
// The running position under the title of a continuation page.
constexpr float continuation_start = 52.0f;

constexpr std::string_view checklist[] = {
    "Prob takıldı, takım boyu ve yarıçapı tabloda doğru",
    "Prob kalibre edildi, pil/sinyal kontrol edildi",
    "Parça ve bağlama modeldeki gibi, sıfır noktası doğru",
    "İlk çalıştırma tek blok ve düşük ilerleme ile",
};

// The running position is the last baseline drawn, as the sections count it.
class SheetFlow : public PdfPageFlow {
public:
    SheetFlow() : PdfPageFlow(tr(title), continuation_start) {}

    // Pages are only ever added, so once a second page exists the limits of the later pages hold
    // for the rest of the sheet.
    [[nodiscard]] bool on_first_page() const { return page_count() == 1; }
    [[nodiscard]] float content_limit() const { return on_first_page() ? first_page_content_limit : later_page_content_limit; }
    [[nodiscard]] float table_limit() const { return on_first_page() ? first_page_table_limit : later_page_table_limit; }

    // Moves to a new page unless a block whose last baseline lies `extent` below the running
    // position ends above the page's fixed parts.
    void keep_together(float extent) {
        // At 600 on the first page a block of 100 would end at 700, past 688, and moves on. It
        // moves at most once: a block longer than a whole page still overruns, so callers with
        // long lists must split them.
        if (cursor + extent > content_limit()) next_page();
    }
};

// The sheet is printed in the language of the interface: every text of the program's own goes
// through tr where it is drawn; names, paths and numbers stand as they are.
void draw_label_value(PdfPage& page, float top, std::string_view label, std::string_view value) {
    pdf_text(page, 40.0f, top, 10.0f, PdfFont::HelveticaBold, text_colour, tr(label));
    pdf_text(page, 150.0f, top, 10.0f, PdfFont::Helvetica, text_colour, pdf_fit_keep_end(value, PdfFont::Helvetica, 10.0f, value_width_limit));
}

// Returns the baseline of the heading and leaves flow.cursor as it was; the caller places its rows
// from the result and sets the cursor at its end. Call keep_together before this, or the heading
// may stay behind on the old page.
float draw_section_heading(SheetFlow& flow, std::string_view heading) {
    const float top = flow.cursor + 6.0f;
    pdf_text(flow.page(), 40.0f, top, 11.0f, PdfFont::HelveticaBold, accent, tr(heading));
    return top;
}

void draw_head(SheetFlow& flow, const SetupSheetInput& input) {
    PdfPage& page = flow.page();
    pdf_fill_rect(page, accent, 0.0f, 836.0f, 595.0f, 6.0f);
    pdf_text(page, 40.0f, 44.0f, 18.0f, PdfFont::HelveticaBold, text_colour, tr(title));
    const std::string date = report_date_text(input.date_yyyymmdd);
    pdf_text(page, pdf_right_aligned_x(date, PdfFont::Helvetica, 10.0f, 555.0f), 44.0f, 10.0f, PdfFont::Helvetica, grey, date);
    draw_label_value(page, 66.0f, "Program", input.program_name);
    draw_label_value(page, 80.0f, "Model", input.model_text);
    // One row of 14 below the model line at 80.
    flow.cursor = 94.0f;
}

void draw_machine_section(SheetFlow& flow, const SetupSheetInput& input) {
    // The labels are views of string literals, so they outlive the vector; the values are owned
    // strings because several are formatted here.
    std::vector<std::pair<std::string_view, std::string>> rows{
        {"Makine", input.machine_text},
        {"Prob", input.probe_name},
        {"Stylus", tr(fmt::format("L {:.1f} mm · styli Ø{:.2f} mm", input.stylus_length, 2.0f * input.ball_radius))},
        {"Prob takım no", input.probe_tool_number},
        {"Güvenli Z", fmt::format("{:.3f} mm", input.safe_z)},
    };
    if (input.safe_pos) {
        rows.emplace_back("Güvenli/park (MCS)",
                          fmt::format("X{:.3f} Y{:.3f} Z{:.3f}", input.safe_pos->x, input.safe_pos->y, input.safe_pos->z));
    }
    if (input.cycle) {
        rows.emplace_back("Çevrim (tahmini)", tr(fmt::format("~{:.0f} s · {} dokunuş · hızlı {:.0f} mm", input.cycle->total_s,
                                                             input.cycle->touch_count, input.cycle->rapid_mm)));
    }
    // No page check is needed: with both optional rows there are seven, the first at 115 and the
    // last at 199, far above the first page's limit.
    float top = draw_section_heading(flow, "MAKİNE VE PROB") + 15.0f;
    for (const auto& [label, value] : rows) {
        draw_label_value(flow.page(), top, label, value);
        top += 14.0f;
    }
    flow.cursor = top;
}

void draw_work_offsets(SheetFlow& flow, const std::vector<std::string>& rows) {
    const bool several = rows.size() >= 2;
    // Distance from the cursor to the last baseline: 6 to the heading and 15 to the first line.
    // With several offsets the warning takes that first line and each row adds 14, so three rows
    // give 21 + 42 = 63. Up to 51 rows fit on a continuation page and are kept together; from 52
    // on only the heading and the first line are.
    const float extent = 21.0f + (several ? 14.0f * static_cast<float>(rows.size()) : 0.0f);
    // A list too long for any page is split row by row below.
    flow.keep_together(continuation_start + extent <= later_page_content_limit ? extent : 21.0f);
    const float first = draw_section_heading(flow, "SIFIR NOKTALARI") + 15.0f;
    if (rows.empty()) {
        pdf_text(flow.page(), 40.0f, first, 10.0f, PdfFont::Helvetica, grey,
                 tr("Program sıfır noktası yazmıyor — aktif sıfır kullanılır."));
        flow.cursor = first + 14.0f;
        return;
    }
    float top = first;
    if (several) {
        pdf_text(flow.page(), 40.0f, top, 10.0f, PdfFont::HelveticaBold, warning_colour,
                 tr("Program birden fazla sıfır noktası yazıyor!"));
        top += 14.0f;
    }
    for (const std::string& row : rows) {
        // Tested before each row, so a list that was not kept together goes on at the top of the
        // next page instead of running into the fixed parts.
        if (top > flow.content_limit()) {
            flow.next_page();
            top = flow.cursor + 14.0f;
        }
        // The page is asked for again for each row, because next_page may have changed it since
        // the row before.
        pdf_text(flow.page(), 40.0f, top, 10.0f, PdfFont::Helvetica, text_colour, tr(row));
        top += 14.0f;
    }
    flow.cursor = top;
}

// The detail holds tolerances such as "tol -0.025/+0.125": cutting its end would print another
// number, so it is first set smaller, and only a text too long even then loses its end.
void draw_detail_cell(PdfPage& page, float baseline, std::string_view turkish_detail) {
    const std::string detail = tr(turkish_detail);
    const PdfFittedText fitted = pdf_fit_cell(detail, PdfFont::Helvetica, 9.0f, detail_width_limit, 7.0f);
    pdf_text(page, 340.0f, baseline, fitted.size, PdfFont::Helvetica, text_colour, fitted.text);
}

// How far below the branch table's last baseline the warnings end.
float warnings_extent(std::size_t shown) {
    // Counted from the table's last baseline: 14 to the cursor, 8 to the heading, 15 to the first
    // warning and 13 for each further one. Three warnings need 37 + 26 = 63. These numbers must
    // match the steps in draw_warnings, or the reserved room no longer fits what is drawn.
    return shown == 0 ? 0.0f : 14.0f + 8.0f + 15.0f + 13.0f * static_cast<float>(shown - 1);
}

// Draws the table on a single page; branches that do not fit are summed up in one closing line
// instead of going on to the next page. shown_warnings is the number of warnings that must still
// fit below it.
void draw_branch_table(SheetFlow& flow, const std::vector<SetupSheetBranch>& branches, std::size_t shown_warnings) {
    const float reserve = warnings_extent(shown_warnings);
    // Heading, header and the first row (or the "… +N dal" line), then the warnings, on one page.
    flow.keep_together((branches.empty() ? 6.0f + 16.0f : 6.0f + 30.0f) + reserve);
    const float heading = draw_section_heading(flow, "DAL SIRASI");
    // Taken after keep_together, which may have started a new page. One reference serves the whole
    // table because no page is added while it is drawn.
    PdfPage& page = flow.page();
    pdf_fill_rect(page, header_band, 36.0f, 822.0f - heading, 523.0f, 14.0f);
    const float titles = heading + 16.0f;
    pdf_text(page, 40.0f, titles, 9.0f, PdfFont::HelveticaBold, text_colour, tr("No"));
    pdf_text(page, 70.0f, titles, 9.0f, PdfFont::HelveticaBold, text_colour, tr("Dal"));
    pdf_text(page, 250.0f, titles, 9.0f, PdfFont::HelveticaBold, text_colour, tr("Amaç"));
    pdf_text(page, 340.0f, titles, 9.0f, PdfFont::HelveticaBold, text_colour, tr("Ayrıntı"));
    pdf_text(page, 510.0f, titles, 9.0f, PdfFont::HelveticaBold, text_colour, tr("Nokta"));
    // The warnings below keep their room; the "… +N dal" line may stand one row past the limit.
    const float row_limit = std::min(flow.table_limit(), flow.content_limit() - 14.0f - reserve);
    // Without branches this stays at the column titles, so the next section starts right below
    // them.
    float last_baseline = titles;
    for (std::size_t i = 0; i < branches.size(); ++i) {
        const float baseline = heading + 30.0f + 14.0f * static_cast<float>(i);
        // With the heading at 270 on the first page and three warnings, the limit is 688 − 14 − 63
        // = 611. Row index 22 stands at 608 and fits; index 23 would stand at 622, so for 30
        // branches "… +7 dal" is printed there, counting the branch it replaces. The warnings then
        // end at 622 + 63 = 685, still above 688.
        if (baseline > row_limit) {
            pdf_text(page, 40.0f, baseline, 9.0f, PdfFont::Helvetica, grey, tr(fmt::format("… +{} dal", branches.size() - i)));
            last_baseline = baseline;
            break;
        }
        // Every second row is shaded, and the stripe is filled before the texts so that they lie
        // on top of it.
        if (i % 2 == 1) pdf_fill_rect(page, stripe, 36.0f, 838.0f - baseline, 523.0f, 14.0f);
        const SetupSheetBranch& branch = branches[i];
        pdf_text(page, 40.0f, baseline, 9.0f, PdfFont::Helvetica, text_colour, fmt::format("{}", i + 1));
        // The name goes through given_name, not tr as the purpose does, and has 170 units, up to
        // 10 before the purpose column.
        pdf_text(page, 70.0f, baseline, 9.0f, PdfFont::Helvetica, text_colour, pdf_fit_keep_start(given_name(branch.name), PdfFont::Helvetica, 9.0f, 170.0f));
        pdf_text(page, 250.0f, baseline, 9.0f, PdfFont::Helvetica, text_colour, tr(branch.purpose));
        draw_detail_cell(page, baseline, branch.detail);
        pdf_text(page, 510.0f, baseline, 9.0f, PdfFont::Helvetica, text_colour, fmt::format("{}", branch.point_count));
        last_baseline = baseline;
    }
    // warnings_extent counts this step of 14, so changing it here means changing it there.
    flow.cursor = last_baseline + 14.0f;
}

// Every warning is printed: those that do not fit above the page's fixed parts go on the next page.
void draw_warnings(SheetFlow& flow, const std::vector<std::string>& warnings) {
    if (warnings.empty()) return;
    const std::size_t together = std::min(warnings.size(), warnings_kept_together);
    // The cursor already stands 14 below the table, so that part of the extent is taken off again.
    // The table has reserved this room, so the heading and the first eight warnings stay on its
    // page.
    flow.keep_together(warnings_extent(together) - 14.0f);
    const float heading = flow.cursor + 8.0f;
    pdf_text(flow.page(), 40.0f, heading, 11.0f, PdfFont::HelveticaBold, warning_colour, tr("UYARILAR"));
    float top = heading + 15.0f;
    for (const std::string& warning : warnings) {
        // Reached only by warnings beyond those kept together.
        if (top > flow.content_limit()) {
            flow.next_page();
            top = flow.cursor + 14.0f;
        }
        pdf_text(flow.page(), 40.0f, top, 9.0f, PdfFont::Helvetica, text_colour, pdf_fit_keep_start(tr(warning), PdfFont::Helvetica, 9.0f, 515.0f));
        top += 13.0f;
    }
    flow.cursor = top;
}

// Draws at fixed places and uses no cursor. It fits the first page only, whose content limit of
// 688 ends 14 above this heading; on a later page it could cover the content.
void draw_checklist_and_signatures(PdfPage& page) {
    pdf_text(page, 40.0f, 702.0f, 11.0f, PdfFont::HelveticaBold, accent, tr("ÇALIŞTIRMADAN ÖNCE"));
    float top = 718.0f;
    for (std::string_view item : checklist) {
        // The box reaches from 1 below the text's baseline to 9 above it.
        pdf_fill_rect(page, check_box, 40.0f, 841.0f - top, 10.0f, 10.0f);
        pdf_text(page, 58.0f, top, 9.5f, PdfFont::Helvetica, text_colour, tr(item));
        top += 15.0f;
    }
    // Height 52 from the bottom corresponds to 790 from the top, 12 above the captions at 802.
    pdf_stroke_line(page, signature_line, 40.0f, 52.0f, 240.0f, 52.0f);
    pdf_stroke_line(page, signature_line, 355.0f, 52.0f, 555.0f, 52.0f);
    pdf_text(page, 40.0f, 802.0f, 8.5f, PdfFont::Helvetica, grey, tr("Hazırlayan"));
    pdf_text(page, 355.0f, 802.0f, 8.5f, PdfFont::Helvetica, grey, tr("Operatör / tarih"));
}

// A distance end as the program's comments and report name it.
std::string distance_end_name(const std::string& key, const PointNumbers& numbers) {
    const std::optional<std::uint64_t> id = point_key_id(key);
    // A key that is no point key, or one whose point has no number in the plan, is printed as it
    // stands, so the end of the distance is still named.
    if (!id) return key;
    const auto found = numbers.find(*id);
    return found == numbers.end() ? key : fmt::format("P#{}", found->second);
}

// Builds the Turkish source text of the detail column; it is translated only when drawn. Distance
// and zero-point branches return early with their own form, and any other purpose is described as
// a measuring branch.
std::string branch_detail(const PointGroup& group, const Machine* machine, const SetupSheetExtras& extras,
                          const PointNumbers& numbers) {
    if (group.purpose == "distance") {
        return group.distance_a.empty() ? "iki nokta"
                                        : fmt::format("{} – {}", distance_end_name(group.distance_a, numbers),
                                                      distance_end_name(group.distance_b, numbers));
    }
    if (group.purpose == "wcs") {
        const std::string control = machine ? machine->control_unit : std::string();
        // The label functions are optional; without them the register and the method appear as
        // stored in the branch.
        const std::string register_text =
            extras.wcs_register_label ? extras.wcs_register_label(control, group.wcs_register) : group.wcs_register;
        const std::string method_text = extras.wcs_method_label ? extras.wcs_method_label(group.wcs_method) : group.wcs_method;
        return fmt::format("{} · {} · {}", register_text, method_text, group.wcs_axes);
    }
    std::string detail = group.axis_mode == "5" ? "5 eksen" : "3 eksen";
    if (group.report_enabled) detail += " · rapor";
    // Both limits carry their sign, as in "3 eksen · rapor · tol -0.020/+0.050", so a band lying
    // on one side of the nominal can be told apart.
    if (group.tol_alarm) detail += fmt::format(" · tol {:+.3f}/{:+.3f}", group.tol_lower, group.tol_upper);
    return detail;
}

std::string_view branch_purpose(const PointGroup& group) {
    if (group.purpose == "distance") return "Mesafe";
    if (group.purpose == "wcs") return "Sıfır (WCS)";
    // Takes in any purpose other than the two above, in step with the last branch of
    // branch_detail.
    return "Ölçme";
}

// The text without a leading warning or error sign and the blanks after it.
std::string without_leading_sign(std::string text) {
    for (std::string_view sign : {"⚠", "✗"}) {
        if (!text.starts_with(sign)) continue;
        std::size_t start = sign.size();
        // The sign may be followed by the variation selector U+FE0F, three bytes in UTF-8. Without
        // skipping it, it would stay as an unseen start of the text and keep the blanks after it
        // from being removed.
        if (text.compare(start, 3, "\uFE0F") == 0) start += 3;
        while (start < text.size() && text[start] == ' ') ++start;
        // Only one sign is removed: "⚠ ✗ Eksen" becomes "✗ Eksen".
        return text.substr(start);
    }
    return text;
}

} // namespace

std::string setup_sheet_program_name(const Machine* machine) {
    if (machine && machine->control_unit == "fanuc") return "VELMORANDIX.nc";
    if (machine && machine->control_unit == "heidenhain") return "VELMORANDIX.h";
    // Also the answer without a machine.
    return "VELMORANDIX.mpf";
}

// Lists the branches in their set order and counts the points of each. The entries of branch_order
// come first, then the branches it does not mention, in stored order: groups 1, 2, 3 with the
// order 3, 1, 3 give 3, 1, 2.
SetupSheetBranches setup_sheet_branches(const std::vector<PointGroup>& groups, const std::vector<ProbePoint>& points,
                                        const std::vector<BranchOrderEntry>& branch_order, const Machine* machine,
                                        const SetupSheetExtras& extras, const PointNumbers& numbers) {
    std::vector<const PointGroup*> ordered;
    std::set<std::uint64_t> listed;
    const auto take = [&](const PointGroup& group) {
        // insert reports whether the id is new, so a branch named twice in the order, or met again
        // in the second loop, is listed once.
        if (listed.insert(group.id).second) ordered.push_back(&group);
    };
    for (const BranchOrderEntry& entry : branch_order) {
        // The order also holds entries of other kinds, which are no branches; entries whose id
        // matches no group are passed over as well.
        if (entry.kind != U'g') continue;
        const auto found = std::find_if(groups.begin(), groups.end(), [&](const PointGroup& g) { return g.id == entry.id; });
        if (found != groups.end()) take(*found);
    }
    for (const PointGroup& group : groups) take(group);

    SetupSheetBranches result;
    for (const PointGroup* group : ordered) {
        const auto count = static_cast<std::size_t>(std::count_if(
            points.begin(), points.end(), [&](const ProbePoint& p) { return p.branch_id == group->id; }));
        SetupSheetBranch row{group->name, std::string(branch_purpose(*group)), branch_detail(*group, machine, extras, numbers), count};
        // A zero-point branch without points stays in the table but is not announced as an offset.
        // The detail is copied here, before the next line moves the row away.
        if (group->purpose == "wcs" && count > 0) result.wcs_rows.push_back(row.detail);
        result.rows.push_back(std::move(row));
    }
    return result;
}

std::vector<std::string> setup_sheet_warnings(bool has_machine, const SetupSheetExtras& extras) {
    // Without a machine this is the only warning, and the texts in the extras are left out.
    if (!has_machine) return {"Makine seçilmedi."};
    std::vector<std::string> warnings;
    for (const auto* texts : {&extras.machine_limit_texts, &extras.program_check_texts}) {
        for (const std::string& text : *texts) {
            std::string shown = without_leading_sign(text);
            // Compared after the sign is gone, so "⚠ A" directly followed by "✗ A" prints once,
            // also across the end of the first list. Only neighbours are compared: A, B, A stays
            // three lines. The emptiness test must come first, as back() needs an element.
            if (warnings.empty() || warnings.back() != shown) warnings.push_back(std::move(shown));
        }
    }
    return warnings;
}

SetupSheetInput setup_sheet_input(const AppStateRes& state, const SetupSheetExtras& extras, std::uint32_t date_yyyymmdd) {
    const Machine* machine = state.active_machine_record();
    SetupSheetInput input;
    input.date_yyyymmdd = date_yyyymmdd;
    input.program_name = setup_sheet_program_name(machine);
    input.model_text = state.model_path ? state.model_path->string() : state.model_name;
    if (machine) {
        // The control's model is preferred in the brackets; its unit stands in while the model is
        // empty.
        input.machine_text = fmt::format("{} ({})", shown_machine_name(machine->name),
                                         machine->control_model.empty() ? machine->control_unit : machine->control_model);
        input.safe_pos = machine->safe_pos;
    } else {
        input.machine_text = tr("seçilmedi");
    }
    input.probe_name = extras.sensor_name.empty() ? "-" : shown_probe_item_name(extras.sensor_name);
    input.stylus_length = extras.stylus_length;
    input.ball_radius = extras.ball_radius;
    input.probe_tool_number = extras.probe_tool_number;
    const float model_top = state.mesh ? state.mesh->aabb_max.z : 0.0f;
    // At least 10 mm above the top of the model: an approach of 5 with a top at 42.5 gives 52.5,
    // an approach of 15 gives 57.5. Without a model the top counts as 0.
    input.safe_z = std::max(state.params.approach, 10.0f) + model_top;
    input.cycle = extras.cycle;
    // The plan numbers are passed along so that a distance branch names its two ends by their
    // numbers in the plan.
    SetupSheetBranches branches = setup_sheet_branches(state.groups, state.points, state.branch_order, machine, extras, plan_point_numbers(state));
    input.branches = std::move(branches.rows);
    input.wcs_rows = std::move(branches.wcs_rows);
    input.warnings = setup_sheet_warnings(machine != nullptr, extras);
    return input;
}

std::vector<PdfPage> build_setup_sheet_pages(const SetupSheetInput& input) {
    SheetFlow flow;
    draw_head(flow, input);
    draw_machine_section(flow, input);
    draw_work_offsets(flow, input.wcs_rows);
    // The table needs the number of warnings before they are drawn, to leave room for them. The
    // cap must be the one draw_warnings uses.
    draw_branch_table(flow, input.branches, std::min(input.warnings.size(), warnings_kept_together));
    draw_warnings(flow, input.warnings);
    std::vector<PdfPage> pages = flow.take_pages();
    // The checklist waits until the flow has handed over its pages, since it belongs on the first
    // one wherever the content ended. The footers come last because their flag depends on the
    // final number of pages.
    draw_checklist_and_signatures(pages.front());
    draw_pdf_footers(pages, tr("Velmor Andix — kurulum föyü"), pages.size() > 1);
    return pages;
}

std::string build_setup_sheet_pdf(const SetupSheetInput& input) {
    return write_pdf_document(build_setup_sheet_pages(input));
}

void export_setup_sheet(AppStateRes& state, os::Dialogs& dialogs, const SetupSheetExtras& extras) {
    const auto path = dialogs.save_file(os::SaveRequest{fmt::format("{}_{}.pdf", project_base_name(state), tr("kurulum")), {{"PDF", {"pdf"}}},
                                                        std::nullopt, tr("Kurulum föyünü kaydet")});
    // A cancelled dialog ends here without a message, before any of the sheet is built.
    if (!path) return;
    const std::string bytes = build_setup_sheet_pdf(setup_sheet_input(state, extras, local_today_yyyymmdd()));
    // A set error code means the write failed; it is logged with its reason and the success
    // message is skipped.
    if (const std::error_code error = write_file_atomic(*path, bytes)) {
        log_message(state, fmt::format("Kurulum föyü yazılamadı: {}", os_error_text(error)), LogLevel::Error);
        return;
    }
    log_message(state, fmt::format("Kurulum föyü kaydedildi: {}", path->string()), LogLevel::Success);
}
