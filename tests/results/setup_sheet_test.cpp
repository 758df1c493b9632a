/*
 * Checks the setup sheet in three stages: plan state and extras are resolved into a
 * SetupSheetInput, that input is laid out as PDF pages, and the document is written, read back and
 * exported. The layout tests start from one sample input, change a few fields and look up texts
 * with their positions on the page. Golden bytes pin the whole document, while outside tools read
 * it back where they are installed. The interface language is shared by all tests, so those that
 * change it return to Turkish.
 */
#include "results/setup_sheet.h"

#include "app/app_state.h"
#include "i18n/translate.h"
#include "machine/sample_machines.h"
#include "platform/os/dialogs.h"
#include "results/pdf_text_fit.h"

#include "pdf_page_probe.h"
#include "report_export_oracles.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

// Fields not passed keep their defaults, and a test relies on that: a "wcs" branch without
// register, method and axes is shown as G54, point and XYZ.
PointGroup branch(std::uint64_t id, std::string name, std::string purpose) {
    PointGroup g;
    g.id = id;
    g.name = std::move(name);
    g.purpose = std::move(purpose);
    return g;
}

// The position stays at its default because these tests need a point just for its id and for the
// branch it is counted in.
ProbePoint point_in(std::uint64_t id, std::uint64_t branch_id) {
    ProbePoint p;
    p.id = id;
    p.branch_id = branch_id;
    return p;
}

// The two label functions wrap their arguments visibly, "heidenhain:G54" and "<corner>", so an
// expected text proves that the function was called and which control it was given.
SetupSheetExtras labelled_extras() {
    SetupSheetExtras extras;
    extras.sensor_name = "TC50";
    extras.stylus_length = 50.0f;
    // The sheet prints the ball as a diameter, so this radius of 1.5 appears as Ø3.00 mm.
    extras.ball_radius = 1.5f;
    extras.probe_tool_number = "T1";
    extras.wcs_register_label = [](const std::string& control, const std::string& reg) { return control + ":" + reg; };
    extras.wcs_method_label = [](const std::string& method) { return "<" + method + ">"; };
    return extras;
}

// A plan state with a Siemens machine, three branches and a model path.
AppStateRes sample_state() {
    AppStateRes state;
    Machine machine;
    machine.name = "DMU 50";
    machine.control_unit = "heidenhain";
    machine.control_model = "TNC 640";
    machine.safe_pos = Vec3{0.0f, -50.0f, 200.0f};
    state.machines = {machine};
    state.active_machine = 0;
    state.model_path = std::filesystem::path("/parçalar/flanş_kapak.step");
    state.model_name = "flanş_kapak.step";
    state.params.approach = 15.0f;
    PointGroup wcs = branch(1, "Sıfır noktası G54", "wcs");
    wcs.wcs_register = "G54";
    wcs.wcs_method = "corner";
    wcs.wcs_axes = "XY";
    PointGroup measure = branch(2, "Delik ölçümü", "measure");
    measure.axis_mode = "5";
    measure.report_enabled = true;
    measure.tol_alarm = true;
    measure.tol_lower = -0.05f;
    measure.tol_upper = 0.1f;
    PointGroup distance = branch(3, "Kanal genişliği", "distance");
    distance.distance_a = "Point#4";
    distance.distance_b = "Daire 1";
    state.groups = {wcs, measure, distance};
    // Branches 1 and 3 get two points each and branch 2 gets one. The last point names branch 99,
    // which does not exist, and may not be counted in any row.
    state.points = {point_in(10, 1), point_in(11, 1), point_in(12, 2), point_in(13, 3), point_in(14, 3), point_in(15, 99)};
    // Besides branch 3 this order holds an entry of another kind, a branch id 42 that no group
    // has, and branch 3 a second time.
    state.branch_order = {{U'g', 3}, {U'o', 7}, {U'g', 42}, {U'g', 3}};
    return state;
}

SetupSheetInput sample_input() {
    SetupSheetExtras extras = labelled_extras();
    // Fractions are chosen to show the rounding: 312.6 is printed as ~313 s and 1843.4 as 1843 mm.
    extras.cycle = SetupSheetCycle{312.6f, 24, 1843.4f};
    // The same warning twice, each with a leading sign: the resolved input holds it once and
    // without the sign.
    extras.machine_limit_texts = {"⚠ Z stroku makine sınırını aşıyor", "⚠ Z stroku makine sınırını aşıyor"};
    extras.program_check_texts = {"Takım uzunluğu kontrol edilmeli"};
    // The date is passed in as a number, year first, and printed as 05.03.2027. A fixed date keeps
    // the golden file independent of the clock.
    return setup_sheet_input(sample_state(), extras, 20270305);
}

// Rows are numbered from 1 without gaps, so a test can count the drawn ones by looking up "Dal 1",
// "Dal 2" and so on until one is missing.
std::vector<SetupSheetBranch> many_branches(std::size_t count) {
    std::vector<SetupSheetBranch> rows;
    for (std::size_t i = 0; i < count; ++i) rows.push_back({fmt::format("Dal {}", i + 1), "Ölçme", "3 eksen", 4});
    return rows;
}

// Texts above the checklist, the signatures and the footer: every text of the first page drawn
// before the checklist heading.
std::vector<PlacedText> flowing_texts(const PdfPage& page) {
    std::vector<PlacedText> texts = placed_texts(page);
    const std::string checklist = pdf_string_operand("ÇALIŞTIRMADAN ÖNCE");
    // The cut follows drawing order, not height on the page. The heading is compared in its
    // encoded PDF form, as the page stores it, and if it is absent every text is returned.
    const auto end = std::find_if(texts.begin(), texts.end(), [&](const PlacedText& t) { return t.operand == checklist; });
    return {texts.begin(), end};
}

} // namespace

TEST(SetupSheetInputs, ResolveBranchesInSheetOrderWithPurposeDetailAndCount) {
    const AppStateRes state = sample_state();
    const SetupSheetBranches branches =
        setup_sheet_branches(state.groups, state.points, state.branch_order, state.active_machine_record(), labelled_extras());
    // Branch 3 leads because the order names it; branches 1 and 2 are not in the order and follow
    // as stored. The repeated entry and the two without a matching group add no row.
    const std::vector<SetupSheetBranch> expected{
        {"Kanal genişliği", "Mesafe", "Point#4 – Daire 1", 2},
        {"Sıfır noktası G54", "Sıfır (WCS)", "heidenhain:G54 · <corner> · XY", 2},
        {"Delik ölçümü", "Ölçme", "5 eksen · rapor · tol -0.050/+0.100", 1},
    };
    EXPECT_EQ(branches.rows, expected);
    // The work offset list repeats the detail text of the matching branch row.
    EXPECT_EQ(branches.wcs_rows, std::vector<std::string>{"heidenhain:G54 · <corner> · XY"});
}

// A distance end names its point as the program does, by the point's plan number; a key the plan
// does not number (a feature, a point gone) stands as stored.
TEST(SetupSheetInputs, DistanceEndsGoByThePointsPlanNumberNeverItsId) {
    PointGroup distance = branch(3, "Kanal genişliği", "distance");
    const std::vector<ProbePoint> points{point_in(41, 3), point_in(43, 3)};
    // The numbers differ from the ids on purpose: "Point#43" has to become P#2, so an id slipping
    // through would be noticed.
    const PointNumbers numbers{{41, 1}, {43, 2}};
    const struct {
        const char* a;
        const char* b;
        const char* shown;
    } cases[] = {
        {"Point#43", "Point#41", "P#2 – P#1"},
        {"Point#43", "Daire 1", "P#2 – Daire 1"},
        {"Point#99", "Point#41", "Point#99 – P#1"},
    };
    for (const auto& c : cases) {
        distance.distance_a = c.a;
        distance.distance_b = c.b;
        const SetupSheetBranches branches = setup_sheet_branches({distance}, points, {}, nullptr, labelled_extras(), numbers);
        ASSERT_EQ(branches.rows.size(), 1u);
        EXPECT_EQ(branches.rows[0].detail, c.shown) << c.a << " / " << c.b;
    }
}

TEST(SetupSheetInputs, CountOnlyWorkOffsetBranchesWithPointsAndLabelWithoutAMachine) {
    std::vector<PointGroup> groups{branch(1, "A", "wcs"), branch(2, "B", "wcs"), branch(3, "C", "distance"),
                                   branch(4, "D", "measure")};
    const std::vector<ProbePoint> points{point_in(5, 2)};
    const SetupSheetBranches branches = setup_sheet_branches(groups, points, {}, nullptr, labelled_extras());
    // Branch A has no points and is left out here, though it keeps its row with a count of 0
    // below. Without a machine the label function gets an empty control, so nothing stands before
    // the colon.
    EXPECT_EQ(branches.wcs_rows, std::vector<std::string>{":G54 · <point> · XYZ"});
    EXPECT_EQ(branches.rows[0].point_count, 0u);
    // A distance branch whose two ends are not set falls back to this general text.
    EXPECT_EQ(branches.rows[2].detail, "iki nokta");
    EXPECT_EQ(branches.rows[3].detail, "3 eksen");

    // With no label functions given, the stored register and method are printed as they are.
    const SetupSheetBranches unlabelled = setup_sheet_branches(groups, points, {}, nullptr, SetupSheetExtras{});
    EXPECT_EQ(unlabelled.wcs_rows, std::vector<std::string>{"G54 · point · XYZ"});
}

TEST(SetupSheetInputs, ResolveMachineModelSafeHeightAndWarnings) {
    const SetupSheetInput input = sample_input();
    // The file extension follows the control: .h for heidenhain here, .nc for fanuc and .mpf
    // without a machine further down.
    EXPECT_EQ(input.program_name, "VELMORANDIX.h");
    EXPECT_EQ(input.machine_text, "DMU 50 (TNC 640)");
    EXPECT_EQ(input.model_text, "/parçalar/flanş_kapak.step");
    EXPECT_EQ(input.probe_name, "TC50");
    // Without a mesh the safe height is the approach itself, 15.
    EXPECT_FLOAT_EQ(input.safe_z, 15.0f);
    // Machine limits come before program checks, and a repeated text is kept once.
    EXPECT_EQ(input.warnings, (std::vector<std::string>{"Z stroku makine sınırını aşıyor", "Takım uzunluğu kontrol edilmeli"}));

    AppStateRes state = sample_state();
    // With the model name of the control empty, the brackets show the control unit instead.
    state.machines[0].control_model.clear();
    state.machines[0].control_unit = "fanuc";
    // Without a path the sheet falls back to the bare model name.
    state.model_path.reset();
    state.params.approach = 4.0f;
    state.mesh.emplace();
    state.mesh->aabb_max.z = 32.5f;
    SetupSheetExtras extras = labelled_extras();
    extras.sensor_name.clear();
    const SetupSheetInput fanuc = setup_sheet_input(state, extras, 20270305);
    EXPECT_EQ(fanuc.program_name, "VELMORANDIX.nc");
    EXPECT_EQ(fanuc.machine_text, "DMU 50 (fanuc)");
    EXPECT_EQ(fanuc.model_text, "flanş_kapak.step");
    EXPECT_EQ(fanuc.probe_name, "-");
    // The mesh top is at 32.5 and the approach is just 4, yet the height comes out 10 above the
    // top: 32.5 + 10 = 42.5.
    EXPECT_FLOAT_EQ(fanuc.safe_z, 42.5f);
    EXPECT_TRUE(fanuc.warnings.empty());

    state.active_machine = 5;  // outside the library: no machine
    const SetupSheetInput none = setup_sheet_input(state, extras, 20270305);
    EXPECT_EQ(none.program_name, "VELMORANDIX.mpf");
    EXPECT_EQ(none.machine_text, "seçilmedi");
    EXPECT_FALSE(none.safe_pos);
    // A missing machine adds its own warning even though the extras bring none.
    EXPECT_EQ(none.warnings, std::vector<std::string>{"Makine seçilmedi."});
}

// A sample machine's copy and an imported duplicate of a shipped probe body are named in the
// interface language on the sheet; a typed machine name stands as typed.
TEST(SetupSheetInputs, ProgramGivenMachineAndProbeNamesFollowTheLanguage) {
    AppStateRes state = sample_state();
    // The sample machine is appended, so it has index 1 and the typed "DMU 50" stays at index 0.
    // The loop switches between the two in each language.
    state.machines.push_back(sample_machines()[3]);
    SetupSheetExtras extras = labelled_extras();
    extras.sensor_name = "Prob 40 (içe aktarılan)";
    struct Case {
        const char* language;
        const char* machine;
        const char* probe;
    };
    const Case cases[] = {{"tr", "Siemens 840D 3 eksen (örnek) (Sinumerik 840D sl)", "Prob 40 (içe aktarılan)"},
                          {"en", "Siemens 840D 3-axis (sample) (Sinumerik 840D sl)", "Probe 40 (imported)"},
                          {"de", "Siemens 840D 3-Achsen (Beispiel) (Sinumerik 840D sl)", "Messtaster 40 (importiert)"}};
    for (const Case& c : cases) {
        set_language(c.language);
        state.active_machine = 1;
        const SetupSheetInput input = setup_sheet_input(state, extras, 20270305);
        EXPECT_EQ(input.machine_text, c.machine);
        EXPECT_EQ(input.probe_name, c.probe);
        // The typed machine is resolved while the case's language is still set, to show that its
        // name does not change with it.
        state.active_machine = 0;
        EXPECT_EQ(setup_sheet_input(state, extras, 20270305).machine_text, "DMU 50 (TNC 640)");
    }
    set_language("tr");
}

TEST(SetupSheetLayout, PlacesTheHeadAndMachineRows) {
    const std::vector<PdfPage> pages = build_setup_sheet_pages(sample_input());
    ASSERT_EQ(pages.size(), 1u);
    const PdfPage& page = pages[0];
    struct Case {
        const char* text;
        float x, top;
    };
    // Positions are in points, the top measured downwards. The date is right-aligned, so its x is
    // the right edge 555 minus its width. Machine rows are 14 apart (115, 143, 171, 185, 199) and
    // warnings 13 apart (349, 362).
    const Case cases[] = {
        {"Velmor Andix Kurulum Föyü", 40, 44}, {"05.03.2027", 555.0f - pdf_text_width("05.03.2027", PdfFont::Helvetica, 10.0f), 44},
        {"VELMORANDIX.h", 150, 66},             {"MAKİNE VE PROB", 40, 100},
        {"DMU 50 (TNC 640)", 150, 115},         {"L 50.0 mm · styli Ø3.00 mm", 150, 143},
        {"15.000 mm", 150, 171},                {"X0.000 Y-50.000 Z200.000", 150, 185},
        {"~313 s · 24 dokunuş · hızlı 1843 mm", 150, 199}, {"SIFIR NOKTALARI", 40, 219},
        {"heidenhain:G54 · <corner> · XY", 40, 234}, {"DAL SIRASI", 40, 254},
        {"Kanal genişliği", 70, 284},           {"UYARILAR", 40, 334},
        {"Z stroku makine sınırını aşıyor", 40, 349}, {"Takım uzunluğu kontrol edilmeli", 40, 362},
        {"ÇALIŞTIRMADAN ÖNCE", 40, 702},        {"İlk çalıştırma tek blok ve düşük ilerleme ile", 58, 763},
        {"Operatör / tarih", 355, 802},         {"Velmor Andix — kurulum föyü", 40, 820},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto placed = find_text(page, c.text);
        ASSERT_TRUE(placed);
        // A computed x such as the date's gets a small tolerance, while the top has to match to
        // float precision.
        EXPECT_NEAR(placed->x, c.x, 0.006f);
        EXPECT_FLOAT_EQ(placed->top, c.top);
    }
    // A sheet of one page carries no page number; the numbers appear once there is a second page.
    EXPECT_FALSE(find_text(page, "Sayfa 1 / 1"));
}

TEST(SetupSheetLayout, NotesHowManyWorkOffsetsTheProgramWrites) {
    SetupSheetInput input = sample_input();
    input.wcs_rows.clear();
    const auto none = find_text(build_setup_sheet_pages(input)[0], "Program sıfır noktası yazmıyor — aktif sıfır kullanılır.");
    ASSERT_TRUE(none);
    // The plain note uses font 1 and the warning about several work offsets uses font 2, so the
    // two cases also look different.
    EXPECT_EQ(none->font, 1u);

    input.wcs_rows = {"G54 · köşe · XY", "G55 · delik · XYZ"};
    const PdfPage two = build_setup_sheet_pages(input)[0];
    const auto note = find_text(two, "Program birden fazla sıfır noktası yazıyor!");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->font, 2u);
    // The warning takes the first line and pushes the work offsets down by one and two rows of 14
    // points.
    EXPECT_FLOAT_EQ(find_text(two, "G54 · köşe · XY")->top, note->top + 14);
    EXPECT_FLOAT_EQ(find_text(two, "G55 · delik · XYZ")->top, note->top + 28);
}

// A tolerance detail too wide for its column is set smaller rather than cut inside its numbers.
TEST(SetupSheetLayout, KeepsTolerancesWholeInTheDetailColumn) {
    const std::string tolerance = "5 eksen · rapor · tol -0.025/+0.125 · Z -12.5";
    // Makes sure the text really is wider than its 160 point column at size 9; otherwise nothing
    // would have to shrink and the checks below would prove nothing.
    ASSERT_GT(pdf_text_width(tolerance, PdfFont::Helvetica, 9.0f), 160.0f);
    SetupSheetInput input = sample_input();
    input.branches = {{"B", "Ölçme", tolerance, 1}, {"C", "Ölçme", "3 eksen", 1}};
    const PdfPage page = build_setup_sheet_pages(input)[0];
    const auto wide = find_text(page, tolerance);
    ASSERT_TRUE(wide);
    EXPECT_LT(wide->size, 9.0f);
    EXPECT_GE(wide->size, 7.0f);
    EXPECT_LE(pdf_text_width(tolerance, PdfFont::Helvetica, wide->size), 160.0f);
    // Shrinking applies to the one cell that needs it, so the next row keeps size 9.
    EXPECT_FLOAT_EQ(find_text(page, "3 eksen")->size, 9.0f);
}

TEST(SetupSheetLayout, ShortensLongNamesAndPaths) {
    SetupSheetInput input = sample_input();
    // Capital D for the name and small d for the detail let the loop below tell the two columns
    // apart by the first letter of the drawn text.
    input.branches = {{std::string(40, 'D'), "Ölçme", std::string(60, 'd'), 1}};
    input.model_text = std::string(100, 'm');
    const PdfPage page = build_setup_sheet_pages(input)[0];
    std::size_t shortened = 0;
    for (const PlacedText& t : placed_texts(page)) {
        // In the page's text operand the ellipsis is the octal escape \205, followed by the
        // closing bracket. Texts without it were not shortened at their end.
        if (!t.operand.ends_with("\\205)")) continue;
        // The name column is 170 points wide and the detail column 160. A width of 0 marks some
        // other text, which is skipped.
        const float width = t.operand.starts_with("(D") ? 170.0f : t.operand.starts_with("(d") ? 160.0f : 0.0f;
        if (width == 0.0f) continue;
        ++shortened;
        // Rebuilds the readable text for measuring: one opening bracket and the five characters of
        // "\205)" are dropped, six in all, and a real ellipsis is added.
        const std::string text = t.operand.substr(1, t.operand.size() - 6) + "…";
        EXPECT_LE(pdf_text_width(text, PdfFont::Helvetica, t.size), width) << t.operand;
        if (t.operand.starts_with("(d")) EXPECT_FLOAT_EQ(t.size, 7.0f) << "set smaller before it is shortened";
    }
    EXPECT_EQ(shortened, 2u) << "the branch name and its detail end in an ellipsis";
    // An "m" is 0.833 of the size wide: 47 of them and the "…" fill the 405 points.
    EXPECT_TRUE(find_text(page, "…" + std::string(47, 'm')));
}

// The first eight warnings keep their room above the checklist, so a long branch table ends earlier
// with "… +N dal"; without warnings the table runs to its usual limit. Further warnings are all
// printed, on the next page.
TEST(SetupSheetLayout, NeverPrintsAnythingOverTheChecklist) {
    // Eight is the most the first page takes, and twelve leaves four for the second page.
    for (std::size_t warning_count : {0u, 1u, 3u, 8u, 12u}) {
        SCOPED_TRACE(warning_count);
        SetupSheetInput input = sample_input();
        // Sixty branches are more than a page holds, so the table has to be cut short in every
        // case.
        input.branches = many_branches(60);
        input.warnings.clear();
        for (std::size_t i = 0; i < warning_count; ++i) input.warnings.push_back(fmt::format("Uyarı {}", i + 1));
        const std::vector<PdfPage> pages = build_setup_sheet_pages(input);
        keep_sample(fmt::format("setup_sheet_{}_warnings.pdf", warning_count), write_pdf_document(pages));
        ASSERT_EQ(pages.size(), warning_count > 8 ? 2u : 1u);
        float lowest = 0.0f;
        for (const PlacedText& text : flowing_texts(pages[0])) lowest = std::max(lowest, text.top);
        // The checklist heading sits at 702, so 688 keeps one row of 14 points free above it.
        EXPECT_LE(lowest, 688.0f);
        EXPECT_EQ(count_texts(pages[0], "Uyarı 8"), warning_count >= 8 ? 1u : 0u);
        EXPECT_FALSE(find_text(pages[0], "Uyarı 9"));
        // With eight warnings or fewer this loop does not run, so the second page is not touched
        // when it does not exist.
        for (std::size_t i = 9; i <= warning_count; ++i) {
            EXPECT_TRUE(find_text(pages[1], fmt::format("Uyarı {}", i))) << i;
        }
        // The rows drawn and the "… +N dal" count add up to all branches.
        std::size_t drawn = 0;
        while (find_text(pages[0], fmt::format("Dal {}", drawn + 1))) ++drawn;
        // After the loop, drawn is the number of rows found without a gap. If 22 were drawn, this
        // line would have to read "… +38 dal".
        const auto more = find_text(pages[0], fmt::format("… +{} dal", 60 - drawn));
        ASSERT_TRUE(more) << drawn;
        if (warning_count == 0) {
            // Without warnings the closing line stands below 672, which shows that the table uses
            // the room down to the limit instead of stopping early.
            EXPECT_GT(more->top, 672.0f);
        }
    }
}

TEST(SetupSheetLayout, ContinuesOnASecondPageWhenTheWorkOffsetsDoNotFit) {
    SetupSheetInput input = sample_input();
    // With the sample's own row this makes 41, G54 to G93 added. At 14 points each they need 574
    // points, while 469 remain between their heading at 219 and the limit at 688.
    for (int i = 0; i < 40; ++i) input.wcs_rows.push_back(fmt::format("G{} · köşe · XYZ", 54 + i));
    input.branches = many_branches(2);
    const std::vector<PdfPage> pages = build_setup_sheet_pages(input);
    keep_sample("setup_sheet_two_pages.pdf", write_pdf_document(pages));
    ASSERT_EQ(pages.size(), 2u);
    for (const PlacedText& text : flowing_texts(pages[0])) EXPECT_LE(text.top, 688.0f);
    // The checklist stays at the foot of the first page and is not repeated, even though branches
    // and warnings move to the second.
    EXPECT_TRUE(find_text(pages[0], "ÇALIŞTIRMADAN ÖNCE"));
    EXPECT_FALSE(find_text(pages[1], "ÇALIŞTIRMADAN ÖNCE"));
    EXPECT_TRUE(find_text(pages[1], "Velmor Andix Kurulum Föyü (devam)"));
    EXPECT_TRUE(find_text(pages[1], "G93 · köşe · XYZ"));
    EXPECT_TRUE(find_text(pages[1], "Dal 2"));
    EXPECT_TRUE(find_text(pages[1], "UYARILAR"));
    EXPECT_TRUE(find_text(pages[0], "Sayfa 1 / 2"));
    EXPECT_TRUE(find_text(pages[1], "Sayfa 2 / 2"));
    // The footer line at 820 is the lowest text on the page; nothing that flowed over may go below
    // it.
    for (const PlacedText& text : placed_texts(pages[1])) EXPECT_LE(text.top, 820.0f);
}

TEST(SetupSheetPdf, IsByteForByteTheGoldenFileAndReadsBackInTurkish) {
    const std::string pdf = build_setup_sheet_pdf(sample_input());
    keep_sample("setup_sheet.pdf", pdf);
    // Compared with == inside EXPECT_TRUE so a mismatch prints the hint instead of two binary
    // documents.
    EXPECT_TRUE(pdf == golden_bytes("setup_sheet_golden.pdf", pdf)) << "set VX_UPDATE_GOLDEN=1 after a deliberate change";

    const auto text = checked_pdf_text(pdf);
    // The byte comparison has already run here, so without the tools just the reading back is
    // skipped.
    if (!text) GTEST_SKIP() << "qpdf or pdftotext (poppler-utils) is not installed";
    for (const char* expected : {"Velmor Andix Kurulum Föyü", "MAKİNE VE PROB", "/parçalar/flanş_kapak.step",
                                 "Sıfır noktası G54", "Parça ve bağlama modeldeki gibi, sıfır noktası doğru",
                                 "Z stroku makine sınırını aşıyor", "Velmor Andix — kurulum föyü"}) {
        EXPECT_NE(text->find(expected), std::string::npos) << expected << "\n" << *text;
    }
}

// The sheet is printed in the interface's language; names and paths stand as they were written.
TEST(SetupSheetPdf, ReadsBackInTheInterfaceLanguage) {
    struct Case {
        const char* language;
        std::vector<const char*> expected;
    };
    const Case cases[] = {
        {"en", {"Velmor Andix Setup Sheet", "MACHINE AND PROBE", "BRANCH ORDER", "Work offset (WCS)", "5-axis · report",
                "Part and clamping as in the model, work offset right", "~313 s · 24 touches · rapid 1843 mm",
                "/parçalar/flanş_kapak.step", "Sıfır noktası G54", "Delik ölçümü", "Velmor Andix — setup sheet"}},
        {"de", {"Velmor Andix Einrichteblatt", "MASCHINE UND TASTER", "Nullpunkt (WCS)", "Werkstück und Spannung wie im Modell",
                "/parçalar/flanş_kapak.step", "Kanal genişliği", "Velmor Andix — Einrichteblatt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        set_language(c.language);
        const std::string pdf = build_setup_sheet_pdf(sample_input());
        // Turkish is set again straight after building, because the skip below leaves the test at
        // once and would carry the other language into later tests.
        set_language("tr");
        const auto text = checked_pdf_text(pdf);
        if (!text) GTEST_SKIP() << "qpdf or pdftotext (poppler-utils) is not installed";
        for (const char* expected : c.expected) EXPECT_NE(text->find(expected), std::string::npos) << expected << "\n" << *text;
        // These words come from Turkish headings, so finding one would mean an untranslated text.
        // The Turkish branch names are expected to stay.
        EXPECT_EQ(text->find("KURULUM"), std::string::npos);
        EXPECT_EQ(text->find("ÇALIŞTIRMADAN"), std::string::npos);
    }
}

TEST(SetupSheetExport, WritesTheChosenFileAndLogsTheOutcome) {
    ScratchFolder folder("setup_sheet_export");
    AppStateRes state = sample_state();
    os::ScriptedDialogs dialogs;
    // The answers are used up in order, one per export: a cancelled dialog, a writable path, and a
    // path in a folder that was never created.
    dialogs.file_answers = {std::nullopt, folder.path() / "föy.pdf", folder.path() / "missing" / "föy.pdf"};

    export_setup_sheet(state, dialogs, labelled_extras());  // cancelled
    EXPECT_TRUE(state.log.empty());
    ASSERT_EQ(dialogs.save_requests.size(), 1u);
    // The directory and the .step ending of the model path are dropped before the suffix is added.
    EXPECT_EQ(dialogs.save_requests[0].suggested_name, "flanş_kapak_kurulum.pdf");  // named after the model
    ASSERT_EQ(dialogs.save_requests[0].filters.size(), 1u);
    EXPECT_EQ(dialogs.save_requests[0].filters[0].name, "PDF");

    export_setup_sheet(state, dialogs, labelled_extras());
    ASSERT_EQ(state.log.size(), 1u);
    EXPECT_EQ(state.log.back().level, LogLevel::Success);
    EXPECT_EQ(state.log.back().text, "Kurulum föyü kaydedildi: " + (folder.path() / "föy.pdf").string());
    EXPECT_TRUE(read_file_bytes(folder.path() / "föy.pdf").starts_with("%PDF-1.4\n"));

    export_setup_sheet(state, dialogs, labelled_extras());
    ASSERT_EQ(state.log.size(), 2u);
    EXPECT_EQ(state.log.back().level, LogLevel::Error);
    // Just the start is fixed; the rest of the message is printed if the check fails.
    EXPECT_TRUE(state.log.back().text.starts_with("Kurulum föyü yazılamadı: ")) << state.log.back().text;
}
