// The generate button, the collision confirmation, the messages window and the code window in the
// frame pass of the headless GUI harness, clicked as a user would.
#include "tests/ui/shell_fixture.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "machine/control_conversion.h"
#include "sim/simulation.h"
#include "tests/plan/plan_fixtures.h"
#include "ui/measure/collision_confirm.h"
#include "ui/measure/generation_messages_window.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace plan_fixtures;
namespace fs = std::filesystem;

namespace {

const char* const fanuc_title = "G Kodu — Parametreler ve Düzenleme";
const char* const messages_title = "Üretim öncesi mesajlar";

// The shell with a simulation and a two-point plan on the given control.
struct PlanShell : Shell {
    Simulation sim;
    explicit PlanShell(const char* control = "fanuc") {
        resources.simulation = &sim;
        Machine m = machine_for_control(control);
        m.probe_tool = "5";
        state.machines = {m};
        state.active_machine = 0;
        state.groups = {branch(1, "measure", "Dal 1")};
        state.points = {in_branch(point(1, {0, 0, 0}, {0, 0, 1}, "-Z"), 1), in_branch(point(2, {5, 0, 0}, {0, 0, 1}, "-Z"), 1)};
        state.next_id = 3;
    }
    // One frame first, so the item stands where the click will find it (windows settle their size
    // in their first frames).
    bool click(std::string_view label) {
        frame();
        return harness.click(label, [&] { draw(); });
    }
    bool logged(const std::string& text) const {
        return std::any_of(state.log.begin(), state.log.end(), [&](const LogEntry& e) { return e.text == text; });
    }
    // Generates through the button and gets the code window up, past the messages window if it came.
    void generate() {
        frame();
        frame();  // the first frame lays the panel out
        ASSERT_TRUE(click("generate_code"));
        ASSERT_TRUE(state.generated_code.has_value());
        if (state.show_generation_messages) {
            ASSERT_TRUE(click("messages_open_anyway"));
        }
        frame();
        ASSERT_TRUE(state.code_window_open);
    }
};

} // namespace

TEST(CodeWindowGui, GenerateButtonOpensTheCodeWindowTitledByTheControl) {
    for (const auto& [control, title] : {std::pair{"fanuc", fanuc_title},
                                         std::pair{"heidenhain", "H Kodu — Parametreler ve Düzenleme"},
                                         std::pair{"siemens", "MPF Kodu — Parametreler ve Düzenleme"}}) {
        SCOPED_TRACE(control);
        PlanShell shell(control);
        shell.generate();
        EXPECT_TRUE(shell.harness.find_window(title).has_value());
        // The save button reads the file type of the same control.
        const std::string extension = std::string(control) == "fanuc" ? "nc" : std::string(control) == "heidenhain" ? "h" : "mpf";
        EXPECT_NE(shell.harness.find_item("." + extension + " Kaydet"), nullptr);
    }
}

TEST(CodeWindowGui, WithoutPointsTheButtonDoesNothing) {
    PlanShell shell;
    shell.state.points.clear();
    shell.frame();
    shell.frame();
    ASSERT_TRUE(shell.click("generate_code"));
    EXPECT_FALSE(shell.state.generated_code.has_value());
    EXPECT_TRUE(shell.state.log.empty());
}

// A machine change renames the window (its identity stays fixed) and keeps its place.
TEST(CodeWindowGui, TheTitleFollowsTheMachineAndThePlaceStays) {
    PlanShell shell;
    shell.generate();
    const auto window_pos = [&] {
        shell.harness.context().make_current();
        const ImGuiWindow* window = ImGui::FindWindowByName("###velmorandix_code_window");
        return window ? std::optional<ImVec2>(window->Pos) : std::nullopt;
    };
    const auto before = window_pos();
    ASSERT_TRUE(before.has_value());
    EXPECT_TRUE(shell.harness.find_window(fanuc_title).has_value());
    shell.state.machines.push_back(machine_for_control("siemens"));
    shell.state.active_machine = 1;
    shell.frame();
    const auto after = window_pos();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->x, before->x);
    EXPECT_EQ(after->y, before->y);
    EXPECT_NE(shell.harness.find_item(".mpf Kaydet"), nullptr);
}

TEST(CodeWindowGui, CollisionsAskFirstAndGenerateAnywayGenerates) {
    PlanShell shell;
    shell.state.collision_point_ids = {2};
    shell.state.sim_collision_point_ids = {1, 2};
    shell.frame();
    shell.frame();
    ASSERT_TRUE(shell.click("generate_code"));
    EXPECT_TRUE(shell.state.collision_confirm_open);
    EXPECT_FALSE(shell.state.generated_code.has_value());
    shell.frame();
    EXPECT_EQ(colliding_points_text(std::vector<std::uint64_t>{2, 1}), "#2, #1");
    ASSERT_NE(shell.harness.find_item("collision_cancel"), nullptr);
    ASSERT_TRUE(shell.click("collision_generate_anyway"));
    EXPECT_FALSE(shell.state.collision_confirm_open);
    ASSERT_TRUE(shell.state.generated_code.has_value());
    EXPECT_EQ(shell.state.log.back().text, "Çarpışma uyarısına rağmen kod üretildi.");

    shell.state.collision_confirm_open = true;
    shell.frame();
    ASSERT_TRUE(shell.click("collision_cancel"));
    EXPECT_FALSE(shell.state.collision_confirm_open);
}

// A header that dives into the part: the button refuses the program and raises the confirmation,
// which names the header's line; "Yine de üret" then stores the program.
TEST(CodeWindowGui, AProgramMoveThroughThePartAsksBeforeTheProgramIsStored) {
    PlanShell shell("siemens");
    LoadedMesh mesh = model_with_box({-50, -50, -30}, {50, 50, 0});
    add_rectangle(mesh, {-50, -50, 0}, {50, 50, 0});
    finish_model(mesh);
    shell.state.mesh = std::move(mesh);
    shell.state.machines[0].program_header += "\nN120 G0 X20 Y20\nN130 G0 Z-10";
    shell.frame();
    shell.frame();
    ASSERT_TRUE(shell.click("generate_code"));
    EXPECT_FALSE(shell.state.generated_code.has_value());
    EXPECT_TRUE(shell.state.collision_confirm_open);
    ASSERT_FALSE(shell.state.program_collision_lines.empty());
    shell.frame();
    ASSERT_TRUE(shell.click("collision_generate_anyway"));
    ASSERT_TRUE(shell.state.generated_code.has_value());
    EXPECT_NE(shell.state.generated_code->find("N130 G0 Z-10"), std::string::npos);
    EXPECT_TRUE(shell.logged("Çarpışma uyarısına rağmen kod üretildi."));
}

TEST(CodeWindowGui, MessagesWindowLinksBranchesAndOpensTheCodeOnlyWithoutABlock) {
    PlanShell shell;
    shell.state.generated_code = "G0";
    shell.state.groups.push_back(branch(7, "measure", "Yan"));
    shell.state.generation_messages = {{MessageSeverity::Warning, "⚠ 'Yan' dalında bir uyarı"},
                                       {MessageSeverity::Warning, "Yan dalı adı tırnaksız"}};
    shell.state.show_generation_messages = true;
    shell.frame();
    ASSERT_TRUE(shell.harness.find_window(messages_title).has_value());
    ASSERT_NE(shell.harness.find_item("Kod üretildi; aşağıdaki uyarıları gözden geçirin."), nullptr);
    ASSERT_TRUE(shell.click("message_branch_link"));
    EXPECT_EQ(shell.state.selection, std::optional<Selection>(Selection{6, 7}));
    EXPECT_TRUE(shell.state.show_generation_messages);  // the link leaves the window open
    EXPECT_EQ(linked_branch(shell.state.groups, "Yan dalı adı tırnaksız"), std::nullopt);
    ASSERT_TRUE(shell.click("messages_open_anyway"));
    EXPECT_FALSE(shell.state.show_generation_messages);
    EXPECT_TRUE(shell.state.code_window_open);

    shell.state.code_window_open = false;
    shell.state.generation_messages.push_back({MessageSeverity::Blocking, "✗ durdu"});
    shell.state.show_generation_messages = true;
    shell.frame();
    EXPECT_NE(shell.harness.find_item("Kod üretilemedi — aşağıdaki hatayı düzeltin."), nullptr);
    EXPECT_EQ(shell.harness.find_item("messages_open_anyway"), nullptr);
}

// Typing makes an unsaved change; saving it, the program file and the restore work from the bar.
TEST(CodeWindowGui, ActionBarSavesTheEditAndTheProgram) {
    PlanShell shell;
    shell.generate();
    EXPECT_EQ(shell.harness.find_item("code_save_edit"), nullptr);
    EXPECT_NE(shell.harness.find_item("NC güncel"), nullptr);
    *shell.state.shown_code += "\nM30";
    shell.frame();
    ASSERT_NE(shell.harness.find_item("kaydedilmemiş değişiklik"), nullptr);
    ASSERT_TRUE(shell.click("code_save_edit"));
    EXPECT_EQ(shell.state.saved_code, shell.state.shown_code);
    shell.frame();
    EXPECT_EQ(shell.harness.find_item("code_save_edit"), nullptr);
    EXPECT_NE(shell.harness.find_item("kayıtlı düzenleme — simülasyon bunu kullanır"), nullptr);

    const fs::path target = fs::temp_directory_path() / ("vx_code_window_gui_" + std::to_string(::getpid()) + ".nc");
    shell.dialogs.file_answers.push_back(target);
    ASSERT_TRUE(shell.click("code_save_file"));
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), *shell.state.saved_code);
    fs::remove(target);

    ASSERT_TRUE(shell.click("code_restore"));
    EXPECT_EQ(shell.state.shown_code, shell.state.generated_code);
    EXPECT_FALSE(shell.state.saved_code.has_value());
    shell.frame();
    EXPECT_EQ(shell.harness.find_item("code_save_edit"), nullptr);
    EXPECT_EQ(shell.harness.find_item("kayıtlı düzenleme — simülasyon bunu kullanır"), nullptr);

    ASSERT_TRUE(shell.click("code_close"));
    EXPECT_FALSE(shell.state.code_window_open);
}

TEST(CodeWindowGui, ParameterEditsWaitForRegeneration) {
    PlanShell shell;
    shell.harness.set_display_size({1400.0f, 1100.0f});
    shell.generate();
    // Tall enough that the whole parameters column is in view without scrolling.
    shell.harness.context().make_current();
    ImGui::SetWindowSize("###velmorandix_code_window", {1000.0f, 900.0f});
    const std::string first = *shell.state.generated_code;
    ASSERT_TRUE(shell.click("param_auto_overtravel"));
    EXPECT_FLOAT_EQ(shell.state.params.overtravel, 1.0f);
    EXPECT_TRUE(shell.state.params_changed);
    shell.state.params.approach = 9.0f;
    EXPECT_EQ(*shell.state.generated_code, first);
    shell.harness.frames(31, [&] { shell.draw(); });  // past the half-second of the last check
    EXPECT_NE(shell.harness.find_item("⚠ NC güncelliğini yitirdi — girdi değişti; Kodu Yeniden Üret"), nullptr);
    ASSERT_TRUE(shell.click("regenerate_code"));
    EXPECT_FALSE(shell.state.params_changed);
    EXPECT_NE(*shell.state.generated_code, first);
    EXPECT_EQ(shell.state.log.back().text, "Parametreler uygulandı — G Kodu yeniden üretildi.");
}

TEST(CodeWindowGui, UndoButtonNamesTheStepAndTheSimulationToggleOpensTheWindow) {
    PlanShell shell;
    push_undo(shell.state);
    shell.state.points.push_back(in_branch(point(3, {9, 0, 0}, {0, 0, 1}, "-Z"), 1));
    shell.frame();
    shell.frame();
    ASSERT_TRUE(shell.click("undo"));
    EXPECT_EQ(shell.state.points.size(), 2u);
    EXPECT_EQ(shell.state.log.back().text, "Geri alındı: +1 nokta");
    EXPECT_EQ(shell.handles.points_key_count, ~std::uint64_t{0});
    ASSERT_TRUE(shell.click("redo"));
    EXPECT_EQ(shell.state.points.size(), 3u);
    EXPECT_EQ(shell.state.log.back().text, "Yeniden yapıldı: +1 nokta");

    ASSERT_TRUE(shell.click("sim_toggle"));
    EXPECT_TRUE(shell.sim.window_open);
    shell.frame();
    EXPECT_NE(shell.harness.find_item("⚙  Simülasyonu Kapat"), nullptr);
}

// While the simulation stands on a step of a plan point, the code view shows that point's lines and
// cannot be edited; back in Idle the editor returns.
TEST(CodeWindowGui, ASimulationStepMakesTheCodeViewReadOnly) {
    PlanShell shell;
    shell.generate();
    ASSERT_NE(shell.harness.find_item("code_editor"), nullptr);
    SimStep step;
    step.point_id = 2;
    shell.sim.steps = {step};
    shell.sim.state = SimState::Paused;
    shell.frame();
    EXPECT_EQ(shell.harness.find_item("code_editor"), nullptr);
    shell.sim.state = SimState::Idle;
    shell.frame();
    EXPECT_NE(shell.harness.find_item("code_editor"), nullptr);
}

// The code view scrolls sideways to the end of a line longer than the view (the editor is as wide
// as its longest line); a program of short lines has no sideways scroll.
TEST(CodeWindowGui, TheCodeViewScrollsSidewaysToTheEndOfALongLine) {
    PlanShell shell;
    shell.generate();
    const auto code_view = [&]() -> ImGuiWindow* {
        shell.harness.context().make_current();
        for (ImGuiWindow* w : GImGui->Windows) {
            if (w->Active && std::string_view(w->Name).find("###code_view") != std::string_view::npos) return w;
        }
        return nullptr;
    };
    shell.frame();
    ImGuiWindow* view = code_view();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->ScrollbarX);
    EXPECT_EQ(view->ScrollMax.x, 0.0f);

    *shell.state.shown_code += "(" + std::string(300, 'W') + ")\n";
    shell.frame();
    shell.frame();
    view = code_view();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->ScrollbarX);
    ASSERT_GT(view->ScrollMax.x, 0.0f);
    ImGui::SetScrollX(view, view->ScrollMax.x);
    shell.frame();
    view = code_view();
    const gui::ItemRecord* editor = shell.harness.find_item("code_editor");
    ASSERT_NE(editor, nullptr);
    EXPECT_GT(editor->max.x - editor->min.x, view->InnerRect.GetWidth());  // the line needs the scroll
    EXPECT_NEAR(editor->max.x, view->InnerRect.Max.x, 1.0f);               // and the scroll reaches its end
}
