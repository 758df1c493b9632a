// The measurement results window in the whole program under Xvfb, driven by clicks through the GUI's
// own GLFW callbacks: a model and a project opened through the toolbar, the machine's report of that
// plan imported, the point statuses and their colours in the viewport, each best-fit mode, the
// feature and SPC tables, the reports exported through the scripted save dialog and read back by
// qpdf and pdftotext, openpyxl and Python's csv module; and a PLY scan loaded through the window and
// drawn over the model in the colours of its deviations. Screenshots are kept when
// VX_RESULTS_SCREEN_PNG_DIR is set.
#include "tests/screen/drilled_box_program.h"

#include "app/data_dir.h"
#include "app/message_log.h"
#include "app/project_files.h"
#include "app/snapshots.h"
#include "plan/plan_order.h"
#include "i18n/translate.h"
#include "platform/gui/gui_plugin.h"
#include "platform/gui/item_log.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"
#include "project/project_json.h"
#include "render_mesh/mesh_handles.h"
#include "results/report_export_content.h"
#include "results/report_text.h"
#include "tests/plan/plan_fixtures.h"
#include "tests/results/report_export_oracles.h"

#include <GLFW/glfw3.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <imgui_impl_glfw.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct Clicker {
    Program& program;
    gui::ItemLog& items;
    explicit Clicker(Program& p) : program(p), items(p.app.world().resource<gui::GuiState>().context->item_log()) {
        items.set_recording(true);
        frames(2);
    }
    ~Clicker() { items.set_recording(false); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            items.begin_frame();
            program.app.update();
            items.end_frame();
        }
    }
    GLFWwindow* native() {
        ecs::World& world = program.app.world();
        const auto primary = world.single<window::WindowInfo>(ecs::With<window::PrimaryWindow>{});
        return world.resource<window::WindowBackend>().native(primary.entity);
    }
    void press(ImVec2 at, bool down) {
        ImGui_ImplGlfw_CursorEnterCallback(native(), GLFW_TRUE);
        glfwSetCursorPos(native(), at.x, at.y);
        frames(1);
        program.app.world().resource<gui::GuiState>().context->make_current();
        ImGui_ImplGlfw_MouseButtonCallback(native(), GLFW_MOUSE_BUTTON_LEFT, down ? GLFW_PRESS : GLFW_RELEASE, 0);
        frames(1);
    }
    // Clicks the widget the last frame noted under `label`; fails the test when there is none.
    bool click(const std::string& label) {
        const gui::ItemRecord* item = items.find(label);
        EXPECT_NE(item, nullptr) << label;
        if (!item) return false;
        const ImVec2 centre = item->centre();
        press(centre, true);
        press(centre, false);
        frames(2);
        return true;
    }
    bool shows(const std::string& label) const { return items.find(label) != nullptr; }
    // Turns the mouse wheel over the results window (negative: down its content).
    void wheel_over_window(double steps) {
        glfwSetCursorPos(native(), 300.0, 420.0);
        frames(1);
        program.app.world().resource<gui::GuiState>().context->make_current();
        ImGui_ImplGlfw_ScrollCallback(native(), 0.0, steps);
        frames(3);
    }
    // Turns the mouse wheel over the widget the last frame noted under `label` (a table scrolls its
    // rows down with negative `down`, its columns right with negative `right`).
    void wheel_over(const std::string& label, double right, double down) {
        const gui::ItemRecord* item = items.find(label);
        ASSERT_NE(item, nullptr) << label;
        const ImVec2 centre = item->centre();
        glfwSetCursorPos(native(), centre.x, centre.y);
        frames(1);
        program.app.world().resource<gui::GuiState>().context->make_current();
        ImGui_ImplGlfw_ScrollCallback(native(), right, down);
        frames(3);
    }
    void keep(const render::Image& shot, const char* name) {
        if (const char* folder = std::getenv("VX_RESULTS_SCREEN_PNG_DIR")) (void)render::write_png(shot, fs::path(folder) / name);
    }
    // A screenshot that only a person looks at: taken in a run that keeps pictures, else not drawn.
    void keep(const char* name) {
        if (std::getenv("VX_RESULTS_SCREEN_PNG_DIR") != nullptr) keep(program.screenshot(), name);
    }
};

// The drilled box's plan: four points on the top face (Z 20), two on the front face (Y 0), one on
// the left face (X 0) and a ring of four in the Ø10 hole at (20, 15), with the hole and the top
// face as features.
void write_plan_project(const fs::path& project, const fs::path& model, const std::string& branch_name = "Kontrol") {
    using plan_fixtures::in_branch;
    using plan_fixtures::point;
    AppStateRes plan;
    plan.model_path = model;
    plan.model_name = model.filename().string();
    PointGroup branch = plan_fixtures::branch(1, "measure", branch_name);
    branch.report_enabled = true;
    plan.points = {in_branch(point(1, {5, 5, 20}), 1),          in_branch(point(2, {35, 5, 20}), 1),
                   in_branch(point(3, {35, 25, 20}), 1),        in_branch(point(4, {5, 25, 20}), 1),
                   in_branch(point(5, {10, 0, 10}, {0, -1, 0}), 1), in_branch(point(6, {30, 0, 10}, {0, -1, 0}), 1),
                   in_branch(point(7, {0, 15, 10}, {-1, 0, 0}), 1)};
    CircleFeature hole;
    hole.id = 1;
    hole.name = "D1";
    hole.center = {20, 15, 10};
    hole.normal = {0, 0, 1};
    hole.radius = 5.0f;
    hole.is_inner = true;
    hole.point_count = 4;
    for (std::uint64_t i = 0; i < 4; ++i) {
        const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 2.0f;
        const Vec3 radial{std::cos(a), std::sin(a), 0.0f};
        plan.points.push_back(in_branch(point(8 + i, Vec3{20, 15, 10} + 5.0f * radial, -1.0f * radial), 1));
        hole.point_ids.push_back(8 + i);
    }
    PlaneFeature top;
    top.id = 2;
    top.name = "Üst yüz";
    top.normal = {0, 0, 1};
    top.point_count = 4;
    top.point_ids = {1, 2, 3, 4};
    plan.circles = {hole};
    plan.planes = {top};
    for (const ProbePoint& p : plan.points) branch.point_ids.push_back(p.id);
    plan.groups = {branch};
    plan.next_id = 12;
    plan.next_feature_id = 3;
    ASSERT_TRUE(write_project_json(project, plan));
}

// The machine's report of the plan as measured: the part shifted by `shift`, each point off its
// surface along the normal by the given amount; the hole's diameter and one distance as reported.
std::string machine_report(const AppStateRes& state, Vec3 shift, const std::vector<float>& off_surface) {
    const MeasuringPlan plan = build_plan_points(state);
    std::string text = "%\nPOPEN\n";
    for (std::size_t i = 0; i < plan.points.size(); ++i) {
        const ProbePoint& p = plan.points[i];
        const Vec3 normal = normalized_or_zero(to_vec3(p.normal));
        const Vec3 m = to_vec3(p.pos) + shift + (i < off_surface.size() ? off_surface[i] : 0.0f) * normal;
        text += fmt::format("NOKTA {}: X= {:.4f} Y= {:.4f} Z= {:.4f}\n", i + 1, m.x, m.y, m.z);
    }
    text += "CAP 1: NOM= 10.0000 OLC= 10.0120 FARK= 0.0120\nMESAFE 2: 40.0030 MM\n";
    return text;
}

void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

int count_pixels(const render::Image& shot, int x0, int y0, int x1, int y1, bool (*match)(int r, int g, int b)) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.width) + static_cast<std::size_t>(x)) * 4;
            if (match(shot.rgba[at], shot.rgba[at + 1], shot.rgba[at + 2])) ++count;
        }
    }
    return count;
}

bool fail_red(int r, int g, int b) { return r > 180 && r - g > 80 && r - b > 90; }
bool reddish(int r, int g, int b) { return r > g + 50 && r > b + 50; }
bool warning_yellow(int r, int g, int b) { return r > 170 && g > 130 && b < 80; }

int viewport_count(Program& program, const render::Image& shot, bool (*match)(int, int, int)) {
    const ViewportArea& area = program.app.world().resource<MeshHandles>().viewport;
    return count_pixels(shot, static_cast<int>(area.left), static_cast<int>(area.top), static_cast<int>(area.right),
                        static_cast<int>(area.bottom), match);
}

// The report's text of a line in the language of the run, up to and with `mark` (the numbers after
// it are not asked for).
std::string shown_up_to(const std::string& turkish_line, std::string_view mark) {
    const std::string shown = tr(turkish_line);
    const std::size_t at = shown.find(mark);
    return at == std::string::npos ? shown : shown.substr(0, at + mark.size());
}

}  // namespace

TEST(ResultsScreen, FromTheMachineReportToColouredPointsFitsTablesAndCheckedReports) {
    DrilledBoxProgram box("vx_results_screen", SceneLook::Plain);
    Program& program = *box.program;
    write_plan_project(box.dir / "plan.vxproj", box.dir / "part.step");
    program.dialogs->file_answers.push_back(box.dir / "plan.vxproj");
    program.state().pending_tool_press = "project_open";
    program.frames(3);
    ASSERT_EQ(program.state().points.size(), 11u);
    ASSERT_TRUE(program.state().mesh);
    Clicker gui(program);
    const render::Image plain = program.screenshot();

    // Open the window from the toolbar and import the report: points 2 and 3 warn and fail.
    ASSERT_TRUE(gui.click("tool_results"));
    ASSERT_TRUE(program.state().show_results_window);
    const Vec3 shift{0.02f, -0.01f, 0.015f};
    const std::vector<float> off{0.0f, 0.04f, 0.09f, 0.0f, 0.005f, -0.004f, 0.0f, 0.003f, 0.003f, 0.003f, 0.003f};
    const fs::path report = box.dir / "olcum_1.txt";
    write_bytes(report, machine_report(program.state(), {0, 0, 0}, off));
    program.dialogs->file_answers.push_back(report);
    ASSERT_TRUE(gui.click("📂 Sonuç dosyası yükle"));
    ASSERT_TRUE(program.state().current_results);
    EXPECT_EQ(program.state().current_results->points.size(), 11u);
    EXPECT_EQ(program.state().log.back().text, "Sonuç dosyası: 11 nokta, 1 çap, 1 mesafe.");
    gui.frames(2);
    const auto& status = program.state().result_status;
    EXPECT_EQ(status.at(1), ResultStatus::Pass);
    EXPECT_EQ(status.at(2), ResultStatus::Warning);
    EXPECT_EQ(status.at(3), ResultStatus::Fail);
    EXPECT_TRUE(gui.shows("Uygun 9"));
    EXPECT_TRUE(gui.shows("Uyarı 1"));
    EXPECT_TRUE(gui.shows("Uygun değil 1"));
    EXPECT_TRUE(gui.shows("###results_features")) << "the hole and the top face are evaluated";
    gui.keep("results_window_imported.png");
    gui.wheel_over_window(-12.0);
    EXPECT_TRUE(gui.shows("###results_sizes"));
    EXPECT_TRUE(gui.shows("###results_points"));
    gui.keep("results_window_tables.png");
    gui.wheel_over_window(30.0);

    // The viewport colours the failing and the warning point; the window is closed for the look.
    ASSERT_TRUE(gui.click("× Kapat"));
    gui.frames(3);
    const render::Image coloured = program.screenshot();
    gui.keep(coloured, "results_viewport_colours.png");
    EXPECT_GT(viewport_count(program, coloured, fail_red), viewport_count(program, plain, fail_red) + 20);
    // The markers keep their size in mm; the part framed in the free viewport is drawn a little
    // smaller than at 1.8 times its size from the window's centre, so the warning point's marker
    // covers some 18 pixels.
    EXPECT_GT(viewport_count(program, coloured, warning_yellow), viewport_count(program, plain, warning_yellow) + 12);
    ASSERT_TRUE(gui.click("tool_results"));

    // A second part of the same program, shifted: the history holds two runs and the SPC table shows.
    const fs::path second = box.dir / "olcum_2.txt";
    write_bytes(second, machine_report(program.state(), shift, off));
    program.dialogs->file_answers.push_back(second);
    ASSERT_TRUE(gui.click("📂 Sonuç dosyası yükle"));
    EXPECT_EQ(program.state().run_history.size(), 2u);
    gui.wheel_over_window(-12.0);
    EXPECT_TRUE(gui.shows("###results_spc"));
    EXPECT_TRUE(gui.shows("Geçmişi temizle"));
    gui.keep("results_window_spc.png");
    gui.wheel_over_window(30.0);

    // Each best-fit mode, from its button.
    for (const char* mode : {"XY + C dönme", "Tam (6 serbestlik)", "3-2-1 (düzlem-çizgi-nokta)", "Öteleme"}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(gui.click(mode));
        ASSERT_TRUE(program.state().best_fit) << program.state().log.back().text;
        EXPECT_LT(program.state().best_fit->rms_after, program.state().best_fit->rms_before);
    }
    EXPECT_EQ(program.state().best_fit_mode, BestFitMode::Translation);
    const Vec3 found = program.state().best_fit->translation;
    // The sides carry the shift in X and Y; Z also takes the mean of the top face's own deviations.
    EXPECT_NEAR(found.x, shift.x, 0.005f);
    EXPECT_NEAR(found.y, shift.y, 0.005f);
    gui.frames(2);
    EXPECT_TRUE(gui.shows("Sapmaları fit sonrasına göre göster"));
    gui.keep("results_window_best_fit.png");

    // The three reports through the save dialog, each checked by a reader we did not write.
    const fs::path pdf = box.dir / "rapor.pdf";
    const fs::path xlsx = box.dir / "rapor.xlsx";
    const fs::path csv = box.dir / "rapor.csv";
    for (const auto& [button, target] : {std::pair{"PDF###export_pdf", pdf}, std::pair{"Excel###export_xlsx", xlsx},
                                         std::pair{"CSV###export_csv", csv}}) {
        program.dialogs->file_answers.push_back(target);
        ASSERT_TRUE(gui.click(button));
        ASSERT_TRUE(fs::exists(target)) << button;
        EXPECT_EQ(program.state().log.back().text, fmt::format("Rapor kaydedildi: {} (11 nokta)", target.string()));
    }
    // The reports are written in the language of the interface (this run's).
    if (const auto text = checked_pdf_text(read_file_bytes(pdf))) {
        EXPECT_NE(text->find(tr("Velmor Andix Ölçüm Raporu")), std::string::npos) << *text;
        EXPECT_NE(text->find("part.step"), std::string::npos);
        EXPECT_EQ(text->find(box.dir.string()), std::string::npos) << "no folder of the disk in the report";
        EXPECT_NE(text->find(tr("Delik çapı")), std::string::npos);
        EXPECT_NE(text->find(shown_up_to("İş ofseti sıfırının kayması: X +0.0000  Y +0.0000  Z +0.0000 mm", "X")), std::string::npos);
        // With the language's decimal mark: a comma in Turkish and German, a point in English.
        const std::string nominal = report_fixed_text(10.0f, 4);
        EXPECT_NE(text->find(shown_up_to(fmt::format("Çap 1: nominal {} · ölçülen {} · fark {} mm · Uygun", nominal,
                                                     report_fixed_text(10.012f, 4), report_signed_text(0.012f, 4)),
                                         nominal)),
                  std::string::npos);
        EXPECT_NE(text->find(tr(fmt::format("Mesafe 2: {} mm", report_fixed_text(40.003f, 4)))), std::string::npos);
        EXPECT_EQ(text->find("-0.0000"), std::string::npos);
        EXPECT_EQ(text->find("-0,0000"), std::string::npos);
    }
    if (const auto python = python_with_module("openpyxl")) {
        const ToolRun run = run_program(*python, {"-c", R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([[c.value for c in row] for row in ws.iter_rows()], default=str))
)", xlsx.string()});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const auto rows = nlohmann::json::parse(run.out);
        EXPECT_EQ(rows[3][1], "part.step");
        EXPECT_TRUE(rows[1][1].get<std::string>().ends_with(" 00:00:00")) << "the date is a date cell: " << rows[1][1];
        bool saw_points = false, saw_hole = false, saw_diameter = false;
        for (const auto& row : rows) {
            if (row[0] == tr("No") && row[1] == tr("Nokta")) saw_points = true;
            if (row[0] == "D1" && row[1] == tr("Delik çapı")) saw_hole = true;
            if (row[0] == tr("Çap No")) saw_diameter = true;
            if (saw_points && !saw_hole && row[0].is_number()) {
                EXPECT_TRUE(row[0].is_number_integer()) << row.dump();
            }
        }
        EXPECT_TRUE(saw_points && saw_hole && saw_diameter) << run.out;
    }
    if (const auto python = python_with_module("csv")) {
        // The separator follows the decimal mark: a comma where the point marks decimals (English),
        // a semicolon where the comma does.
        const bool decimal_point = current_language() == 1;
        const ToolRun run = run_program(*python, {"-c", R"(
import csv, json, sys
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2]))))
)", csv.string(), decimal_point ? "," : ";"});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const auto rows = nlohmann::json::parse(run.out);
        EXPECT_EQ(rows[0][0], tr("Velmor Andix Ölçüm Raporu"));
        EXPECT_EQ(rows[3], nlohmann::json({tr("Model"), "part.step"}));
        EXPECT_EQ(rows.back(), nlohmann::json({"2", decimal_point ? "40.0030" : "40,0030"}));
        EXPECT_EQ(run.out.find(decimal_point ? "-0.0000" : "-0,0000"), std::string::npos);
    }

    // An existing report is replaced only after the dialog's own confirmation.
    program.dialogs->confirm_overwrite = false;
    program.dialogs->file_answers.push_back(box.dir / "rapor");
    const std::string before = read_file_bytes(pdf);
    ASSERT_TRUE(gui.click("PDF###export_pdf"));
    EXPECT_EQ(read_file_bytes(pdf), before);
    EXPECT_EQ(program.dialogs->overwrite_questions.back(), pdf);
}

// The console after a model that fails to open, the operations list and the results window's tables
// drawn in English and in German, switched through the language setting as the settings window does.
// No text drawn lacks its row, and the screenshots are kept to be looked at.
TEST(ResultsScreen, ConsoleOperationsAndResultTablesReadInEnglishAndGerman) {
    DrilledBoxProgram box("vx_results_languages", SceneLook::Plain);
    Program& program = *box.program;
    // A damaged model whose name the user chose, before the plan is opened.
    const fs::path broken = box.dir / "Dal 3 — kopya.step";
    write_bytes(broken, "this is not a STEP file\n");
    program.open_model(broken);
    ASSERT_FALSE(program.state().log.empty());
    EXPECT_EQ(program.state().log.back().level, LogLevel::Error);
    const std::string failure = program.state().log.back().text;

    // A branch named by the user with the words the operations list puts after it.
    write_plan_project(box.dir / "plan.vxproj", box.dir / "part.step", "Dal 3 — kopya");
    program.dialogs->file_answers.push_back(box.dir / "plan.vxproj");
    program.state().pending_tool_press = "project_open";
    program.frames(3);
    program.wait_for_opening();
    ASSERT_EQ(program.state().points.size(), 11u);
    program.state().show_operations_panel = true;

    // Two parts measured: the feature table and the statistics.
    Clicker gui(program);
    ASSERT_TRUE(gui.click("tool_results"));
    const std::vector<float> off{0.0f, 0.04f, 0.09f, 0.0f, 0.005f, -0.004f, 0.0f, 0.003f, 0.003f, 0.003f, 0.003f};
    for (int part = 1; part <= 2; ++part) {
        const fs::path report = box.dir / fmt::format("olcum_{}.txt", part);
        write_bytes(report, machine_report(program.state(), {0.01f * static_cast<float>(part), 0, 0}, off));
        program.dialogs->file_answers.push_back(report);
        ASSERT_TRUE(gui.click("📂 Sonuç dosyası yükle"));
    }
    ASSERT_EQ(program.state().run_history.size(), 2u);
    ASSERT_TRUE(gui.click("× Kapat"));
    // The model failure is logged again last, so that it is the console's newest line.
    log_message(program.state(), failure, LogLevel::Error);

    // Texts drawn without a row are gathered in a file of this test's own (the English run's check
    // keeps its own file, restored after).
    const char* earlier = std::getenv("VX_I18N_MISSING");
    const std::string earlier_path = earlier ? earlier : "";
    const fs::path missing = box.dir / "missing.txt";
    ::setenv("VX_I18N_MISSING", missing.c_str(), 1);
    const std::string language_before = program.state().language;
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        program.state().language = language;
        gui.frames(3);
        EXPECT_EQ(tr(failure).rfind("✗ ", 0), 0u) << "the sign stays in front: " << tr(failure);
        const std::string operation = tr(program.state().operations.ops.front().name);
        EXPECT_EQ(operation.rfind("Dal 3 — kopya — ", 0), 0u) << "the branch name stands as typed: " << operation;
        gui.keep(fmt::format("{}_console_operations.png", language).c_str());
        ASSERT_TRUE(gui.click("tool_results"));
        gui.frames(2);
        EXPECT_TRUE(gui.shows("###results_features"));
        gui.keep(fmt::format("{}_results_features.png", language).c_str());
        // The feature table's form column, right of what the window shows at first.
        gui.wheel_over("###results_features", -20.0, 0.0);
        gui.keep(fmt::format("{}_results_features_form.png", language).c_str());
        gui.wheel_over_window(-12.0);
        EXPECT_TRUE(gui.shows("###results_spc"));
        gui.keep(fmt::format("{}_results_spc.png", language).c_str());
        // The statistics of the features, below those of the points.
        gui.wheel_over("###results_spc", 0.0, -20.0);
        gui.keep(fmt::format("{}_results_spc_features.png", language).c_str());
        gui.wheel_over_window(30.0);
        ASSERT_TRUE(gui.click("× Kapat"));
    }
    program.state().language = language_before;
    gui.frames(2);
    if (earlier) {
        ::setenv("VX_I18N_MISSING", earlier_path.c_str(), 1);
    } else {
        ::unsetenv("VX_I18N_MISSING");
    }
    std::ifstream in(missing);
    std::stringstream drawn_without_row;
    drawn_without_row << in.rdbuf();
    EXPECT_TRUE(drawn_without_row.str().empty()) << "texts shown without a translation:\n" << drawn_without_row.str();
}

TEST(ResultsScreen, AProjectSavedWithRunsReopensShowingItsLastRunAndItsHistory) {
    DrilledBoxProgram box("vx_results_reopen", SceneLook::Plain);
    Program& program = *box.program;
    const fs::path project = box.dir / "plan.vxproj";
    write_plan_project(project, box.dir / "part.step");
    // Five parts of the plan measured, the last one with a failing top point, saved with the project.
    Result<SavedProject> saved = read_project_json(project);
    ASSERT_TRUE(saved) << saved.error();
    AppStateRes plan;
    restore_snapshot(*saved, plan);
    for (int part = 1; part <= 5; ++part) {
        std::vector<float> off(11, 0.002f * static_cast<float>(part));
        if (part == 5) off[1] = 0.2f;
        MeasurementRun run = parse_machine_report(machine_report(plan, {0, 0, 0}, off)).run;
        run.source = (box.dir / fmt::format("olcum_{}.txt", part)).string();
        saved->run_history.push_back(run);
    }
    ASSERT_FALSE(write_file_atomic(project, *serialize_project_pretty(*saved)));

    program.dialogs->file_answers.push_back(project);
    program.state().pending_tool_press = "project_open";
    program.frames(3);
    program.wait_for_opening();
    ASSERT_EQ(program.state().points.size(), 11u);
    ASSERT_EQ(program.state().run_history.size(), 5u);
    ASSERT_TRUE(program.state().current_results);
    EXPECT_EQ(*program.state().current_results, saved->run_history.back());

    Clicker gui(program);
    ASSERT_TRUE(gui.click("tool_results"));
    gui.frames(2);
    EXPECT_TRUE(gui.shows("Uygun 10"));
    EXPECT_TRUE(gui.shows("Uygun değil 1"));
    gui.keep("results_window_reopened.png");
    gui.wheel_over_window(-12.0);
    EXPECT_TRUE(gui.shows("###results_spc")) << "the five saved runs make the statistics";
    gui.keep("results_window_reopened_spc.png");

    // The failing point keeps its colour in the viewport after the window is closed.
    gui.wheel_over_window(30.0);
    ASSERT_TRUE(gui.click("× Kapat"));
    gui.frames(3);
    EXPECT_EQ(program.state().result_status.at(2), ResultStatus::Fail);
    EXPECT_GT(viewport_count(program, program.screenshot(), fail_red), 20);
}

TEST(ResultsScreen, APlyScanLoadedThroughTheWindowIsColouredByDeviationOverTheModel) {
    DrilledBoxProgram box("vx_results_scan_screen", SceneLook::Plain);
    Program& program = *box.program;
    Clicker gui(program);
    const render::Image plain = program.screenshot();
    // A grid over the top face, 0.2 mm proud on the left half (excess: red), within the band on the right.
    std::string ply;
    std::vector<Vec3> points;
    for (int i = 0; i <= 160; ++i) {
        for (int j = 0; j <= 120; ++j) {
            const float x = 0.25f * static_cast<float>(i);
            const float y = 0.25f * static_cast<float>(j);
            if (std::hypot(x - 20.0f, y - 15.0f) < 6.0f) continue;
            points.push_back({x, y, x < 20.0f ? 20.2f : 20.01f});
        }
    }
    ply = fmt::format("ply\nformat ascii 1.0\nelement vertex {}\nproperty float x\nproperty float y\nproperty float z\nend_header\n",
                      points.size());
    for (const Vec3& p : points) ply += fmt::format("{} {} {}\n", p.x, p.y, p.z);
    write_bytes(box.dir / "tarama.ply", ply);
    ASSERT_TRUE(gui.click("tool_results"));
    program.dialogs->file_answers.push_back(box.dir / "tarama.ply");
    ASSERT_TRUE(gui.click("📂 PLY yükle"));
    ASSERT_TRUE(program.state().point_cloud);
    EXPECT_EQ(program.state().point_cloud->points.size(), points.size());
    EXPECT_TRUE(program.state().cloud_visible);
    EXPECT_EQ(program.state().log.back().text, fmt::format("Tarama yüklendi: {} nokta.", points.size()));
    gui.frames(3);
    EXPECT_TRUE(gui.shows("3B'de göster"));
    gui.keep("results_window_scan.png");

    ASSERT_TRUE(gui.click("× Kapat"));
    gui.frames(3);
    const render::Image shot = program.screenshot();
    gui.keep(shot, "results_scan_viewport.png");
    EXPECT_GT(viewport_count(program, shot, reddish), viewport_count(program, plain, reddish) + 200)
        << "the proud half in red";

    ASSERT_TRUE(gui.click("tool_results"));
    ASSERT_TRUE(gui.click("Kaldır"));
    EXPECT_FALSE(program.state().point_cloud);
}
