// Every window, popup, menu and main tooltip of the program over the drilled box with a generated
// plan, at the default 1280 × 800 window, in Turkish, English and German and in the light and dark
// themes, checked from what the GUI itself drew in that frame (draw_audit.h):
// - nothing drawn lies outside the main window;
// - no window's content is cut off by the window (a child region, table or docked panel that shows a
//   scroll bar may scroll to it; a floating window, popup or tooltip must show it all), and no text
//   is cut by its clip rectangle;
// - text and the colour it is drawn on differ by a WCAG contrast ratio of at least 4.5:1.
// Faults seen today and being mended elsewhere are listed in known_failures; anything else fails.
// A screenshot of every window in every look is kept under <build>/screen_output/every_window.
#include "tests/screen/draw_audit.h"
#include "tests/screen/drilled_box_program.h"
#include "tests/screen/gui_driver.h"

#include "codegen/plan_digest.h"
#include "codegen/pre_generation_message.h"
#include "loader/import_worker.h"
#include "plan/plan_order.h"
#include "render_mesh/mesh_handles.h"
#include "ui/shell/file_commands.h"
#include "i18n/translate.h"
#include "library/probe_library_files.h"
#include "machine/sample_machines.h"
#include "plan_ops/point_editor.h"
#include "platform/render/image.h"
#include "platform/render/render_resources.h"
#include "project/features.h"
#include "results/report_import.h"
#include "sim/prepare.h"
#include "sim/simulation.h"

#include <GLFW/glfw3.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <imgui_impl_glfw.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;
using draw_audit::Finding;

namespace {

struct Look {
    const char* language;
    const char* theme;  // "Windows" is the light theme, "Koyu" the dark one
};
constexpr Look looks[] = {{"tr", "Windows"}, {"tr", "Koyu"}, {"en", "Windows"}, {"en", "Koyu"}, {"de", "Windows"}, {"de", "Koyu"}};

// A fault seen today. "*" stands for any language or theme; `item` is the text as drawn (digits as
// '#'), empty for a whole window.
struct KnownFailure {
    const char* window;
    const char* language;
    const char* theme;
    const char* check;
    const char* item;
};

// Faults being mended now in their own windows; the list empties as the mends arrive. A row that no
// longer matches anything is printed as mended. The comment gives what was measured and the scene
// (screenshot name) that showed it first. ##Popup_… and ##Tooltip_… are popups and tooltips by their
// GUI identity: see the scene for which one.
// {window, language, theme, check, item}
const std::vector<KnownFailure> known_failures = {
};

// Whether `word` stands in `text` as a whole word.
bool holds_word(const std::string& text, std::string_view word) {
    const auto is_letter = [](unsigned char c) { return std::isalnum(c) || c >= 0x80; };
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || !is_letter(static_cast<unsigned char>(text[at - 1]))) &&
            (end == text.size() || !is_letter(static_cast<unsigned char>(text[end]))))
            return true;
    }
    return false;
}

bool matches(const KnownFailure& k, const Look& look, const Finding& f) {
    const auto field = [](const char* want, const std::string& have) { return std::string(want) == "*" || have == want; };
    return field(k.window, f.window) && field(k.language, look.language) && field(k.theme, look.theme) && field(k.check, f.check) &&
           field(k.item, f.item);
}

// The drilled box with a Fanuc machine, one measuring branch of top and side points around a
// circle feature of the hole, the program generated and a machine report imported.
struct Session {
    DrilledBoxProgram box;
    Program& program;
    GuiDriver gui;
    Look look;
    draw_audit::Auditor auditor;
    fs::path shots;
    // Findings by key, with the scenes they were seen in.
    std::map<std::tuple<std::string, std::string, std::string>, std::pair<Finding, std::set<std::string>>> findings;

    explicit Session(const fs::path& shot_dir)
        : box("vx_every_window"), program(*box.program), gui(program), look(looks[0]), auditor(*gui.context().imgui()), shots(shot_dir) {
        // The windows are under test, not the model's edges: a single-sampled scene keeps the
        // software renderer's frames short.
        program.app.world().resource<render::Msaa>().samples = 1;
        plan();
    }

    // The language and theme switched over in the running program.
    void wear(const Look& l) {
        look = l;
        state().language = look.language;
        state().ui_theme = look.theme;
        findings.clear();
        settle(3);
    }

    void plan() {
        AppStateRes& state = program.state();
        std::vector<ProbePoint> points = {branch_point(1, {8, 8, 20}, {0, 0, 1}, "-Z"), branch_point(2, {34, 8, 20}, {0, 0, 1}, "-Z"),
                                          branch_point(3, {30, 25, 20}, {0, 0, 1}, "-Z"), branch_point(4, {10, 0, 10}, {0, -1, 0}, "normal")};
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
            points.push_back(branch_point(5 + i, Vec3{20, 15, 10} + 5.0f * radial, -1.0f * radial, "normal"));
            hole.point_ids.push_back(5 + i);
        }
        state.circles = {hole};
        state.next_feature_id = 2;
        EXPECT_TRUE(plan_fanuc_branch(state, points));
        const MeasuringPlan plan = build_plan_points(state);
        std::string report = "%\nPOPEN\n";
        for (std::size_t i = 0; i < plan.points.size(); ++i) {
            const ProbePoint& p = plan.points[i];
            const float off = i == 1 ? 0.09f : 0.004f * static_cast<float>(i);
            report += fmt::format("NOKTA {}: X= {:.4f} Y= {:.4f} Z= {:.4f}\n", i + 1, p.pos.x + off * p.normal.x,
                                  p.pos.y + off * p.normal.y, p.pos.z + off * p.normal.z);
        }
        EXPECT_TRUE(import_machine_report_bytes(state, box.dir / "olcum_1.txt", report, plan_digest(state)))
            << state.results_import_failure.value_or("");
        settle(2);
    }

    AppStateRes& state() { return program.state(); }

    // The pointer parked over an empty part of the view, the toast gone, a few frames for the
    // windows to settle at their sizes.
    void settle(int n = 4) {
        glfwSetCursorPos(gui.window(), 1250.0, 420.0);
        state().toast_text.reset();
        state().toast_timer = 0.0f;
        gui.frames(n);
    }

    void hover(const std::string& label) {
        const gui::ItemRecord* item = gui.find(label);
        ASSERT_NE(item, nullptr) << label;
        glfwSetCursorPos(gui.window(), item->centre().x, item->centre().y);
        gui.frames(2);
    }

    void right_click_at(ImVec2 at) {
        glfwSetCursorPos(gui.window(), at.x, at.y);
        gui.frames(1);
        gui.context().make_current();
        ImGui_ImplGlfw_MouseButtonCallback(gui.window(), GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);
        gui.frames(1);
        ImGui_ImplGlfw_MouseButtonCallback(gui.window(), GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE, 0);
        gui.frames(1);
    }

    // The frame as it stands: its screenshot kept, what the GUI drew audited.
    void capture(const std::string& scene) {
        state().toast_text.reset();
        const render::Image shot = program.screenshot();
        gui.context().item_log().end_frame();
        ASSERT_EQ(shot.width, 1280u);
        ASSERT_EQ(shot.height, 800u);
        (void)render::write_png(shot, shots / fmt::format("{}_{}_{}.png", scene, look.language, look.theme == std::string("Koyu") ? "dark" : "light"));
        gui.context().make_current();
        const ImDrawData* data = ImGui::GetDrawData();
        ASSERT_NE(data, nullptr) << scene;
        for (Finding& f : auditor.audit(*data, shot)) {
            auto [it, fresh] = findings.try_emplace({f.window, f.check, f.item}, f, std::set<std::string>{});
            it->second.second.insert(scene);
        }
    }
};

// Opens each window in turn, captures it and closes it again.
void visit_every_window(Session& s) {
    AppStateRes& state = s.state();
    fs::path worker;
    // The pointer stays where `open` left it (over a button for its tooltip); `close` is followed by
    // frames with the pointer parked again.
    const auto scene = [&](const std::string& name, const std::function<void()>& open, const std::function<void()>& close,
                           int frames_after_open = 2) {
        SCOPED_TRACE(name);
        std::cerr << s.look.language << " " << s.look.theme << ": " << name << std::endl;
        open();
        s.gui.frames(frames_after_open);
        s.capture(name);
        close();
        s.settle(0);
    };
    const auto close_menus = [&] {
        s.gui.context().make_current();
        if (!GImGui->OpenPopupStack.empty()) ImGui::ClosePopupToLevel(0, false);
    };
    const auto flag = [&](const std::string& name, bool& open_flag) {
        scene(name, [&] { open_flag = true; }, [&] { open_flag = false; });
    };

    scene("main", [] {}, [] {});

    // The tooltips of the main buttons: the toolbar's tools, the navigation toolbar, the view cube.
    std::vector<std::string> tips;
    s.gui.frames(1);
    // The first and last tools of the top bar, the navigation toolbar's ends and the cube's home
    // button: the tooltips nearest the window's edges.
    std::vector<std::string> tools;
    for (const gui::ItemRecord& item : s.gui.context().item_log().last_frame()) {
        if (item.label.starts_with("tool_")) tools.push_back(item.label);
    }
    ASSERT_GT(tools.size(), 2u);
    tips = {tools.front(), tools.back(), "##nav_orbit", "##nav_grid", "##cube_home"};
    for (const std::string& tip : tips) {
        scene("tooltip_" + (tip.starts_with("##") ? tip.substr(2) : tip), [&] { s.hover(tip); }, [] {});
    }

    scene("point_editor", [&] { open_point_editor(state, 0); }, [&] { state.editing_point_id.reset(); state.selection.reset(); });
    flag("circle_tool", state.show_ring_window);
    scene("circle_edit", [&] { state.ring_edit_id = 1; state.show_ring_window = true; },
          [&] { state.ring_edit_id.reset(); state.show_ring_window = false; });
    flag("width_tool", state.show_width_window);
    // Two walls picked: each row with its coordinates and its delete button, in every language.
    scene("width_tool_two_walls",
          [&] {
              state.width_clicks = {{-152.4f, -20.125f, -12.5f}, {152.4f, -20.125f, -12.5f}};
              state.width_normals = {{1, 0, 0}, {-1, 0, 0}};
              state.show_width_window = true;
          },
          [&] {
              state.width_clicks.clear();
              state.width_normals.clear();
              state.show_width_window = false;
          });
    flag("line_tool", state.show_line_window);
    scene("tooltip_close_button", [&] { state.show_line_window = true; s.gui.frames(2); s.hover("× Kapat"); },
          [&] { state.show_line_window = false; });
    scene("distance_tool", [&] { state.pick_mode = PickMode::Distance; }, [&] { state.pick_mode = PickMode::Orbit; });
    scene("branch_settings", [&] { state.editing_branch = 1; }, [&] { state.editing_branch.reset(); });
    flag("feature_wizard", state.feature_wizard_open);
    flag("new_branch", state.new_branch_open);
    flag("code_window", state.code_window_open);
    // The parameter column shows its texts whole: the drawing's caption wraps instead of being cut
    // at the column's edge.
    scene("code_window_parameters",
          [&] { state.code_window_open = true; },
          [&] {
              const std::string drawn = s.auditor.drawn_text("code_parameters");
              for (const char* turkish : {"temas = nominal yüzey (prob temasta durur)", "Stylus yarıçapı (mm)", "Yaklaşma mesafesi (mm)"}) {
                  const std::string shown = tr(turkish);
                  std::size_t at = 0;
                  for (std::size_t end = 0; at < shown.size(); at = end + 1) {
                      end = std::min(shown.find(' ', at), shown.size());
                      const std::string word = shown.substr(at, end - at);
                      EXPECT_NE(drawn.find(word), std::string::npos) << "\"" << word << "\" of \"" << shown << "\" is not drawn whole";
                  }
              }
              state.code_window_open = false;
          });
    flag("collision_confirm", state.collision_confirm_open);
    {
        Simulation& sim = s.program.app.world().resource<Simulation>();
        scene("simulation", [&] { sim.window_open = true; prepare_simulation(state, sim); }, [&] { sim.window_open = false; });
    }
    flag("results_window", state.show_results_window);
    // Maximised, the window fills the free area and its tables take the width.
    scene("results_window_maximised",
          [&] {
              state.show_results_window = true;
              state.results_window_maximised = true;
          },
          [&] {
              s.gui.context().make_current();
              const ImGuiWindow* window = ImGui::FindWindowByName("###results_window");
              ASSERT_NE(window, nullptr);
              EXPECT_GT(window->Size.x, 0.95f * ImGui::GetIO().DisplaySize.x) << "the maximised window keeps " << window->Size.x;
              state.results_window_maximised = false;
              state.results_window_restore = true;
              state.show_results_window = false;
          });
    // A refused import's reason stands in red under the import button: the button's tooltip goes
    // above it and leaves the reason readable.
    scene("results_tooltip_over_failure",
          [&] {
              state.show_results_window = true;
              state.results_import_failure = "✗ Rapor okunamadı: dosyada ölçüm satırı yok.";
              s.gui.frames(2);
              s.hover("📂 Sonuç dosyası yükle");
          },
          [&] {
              const gui::ItemRecord* button = s.gui.find("📂 Sonuç dosyası yükle");
              ASSERT_NE(button, nullptr);
              s.gui.context().make_current();
              bool tooltip_seen = false;
              for (const ImGuiWindow* w : GImGui->Windows) {
                  if (!w->Active || !(w->Flags & ImGuiWindowFlags_Tooltip)) continue;
                  tooltip_seen = true;
                  EXPECT_LE(w->Pos.y + w->Size.y, button->min.y + 1.0f) << "the tooltip covers what lies under the button";
              }
              EXPECT_TRUE(tooltip_seen);
              state.results_import_failure.reset();
              state.show_results_window = false;
          });
    flag("machine_library", state.show_machine_library);
    scene("machine_editor",
          [&] { state.show_machine_library = true; state.editor_machine = state.machines[0]; state.editor_machine_index = 0; }, [] {});
    // The editor's sections scroll inside the window: down to the templates, opened, and on to the end.
    scene("machine_editor_templates",
          [&] {
              s.gui.wheel_over("machine_section_basics", -40.0);
              if (s.gui.find("machine_section_templates") != nullptr) {
                  EXPECT_TRUE(s.gui.click("machine_section_templates"));
              }
              s.gui.wheel_over("machine_section_templates", -40.0);
          },
          [&] { state.editor_machine.reset(); state.editor_machine_index.reset(); state.show_machine_library = false; });
    // A sample machine's copy with imported duplicates of the shipped probe items: what the program
    // named reads in the interface language, in the fields and in the probe pickers alike.
    const auto given_names_read = [&](const std::string& drawn) {
        if (std::string_view(s.look.language) == "tr") return;
        for (const char* word : {"örnek", "eksen", "işleme", "Genel", "aktarılan", "Prob", "Uç"}) {
            EXPECT_FALSE(holds_word(drawn, word)) << "\"" << word << "\" is drawn in " << s.look.language << ": " << drawn;
        }
    };
    scene("machine_editor_sample_copy",
          [&] {
              (void)add_sample_copy(state.machines, sample_machines().front());
              Machine& copy = state.machines.back();
              copy.sensor_name = imported_duplicate_name("Prob 40");
              copy.stylus_name = imported_duplicate_name("Uç Ø4 L50");
              state.probe_library.loaded = true;
              ProbeLibraryItem body;
              body.name = copy.sensor_name;
              StylusLibraryItem stylus;
              stylus.name = copy.stylus_name;
              state.probe_library.sensors = {body};
              state.probe_library.styli = {stylus};
              state.show_machine_library = true;
              state.editor_machine = copy;
              state.editor_machine_index = state.machines.size() - 1;
          },
          [&] { given_names_read(s.auditor.drawn_text("")); });
    scene("machine_editor_sample_probes", [&] { s.gui.wheel_over("###machine_name", -8.0); },
          [&] {
              EXPECT_NE(s.gui.find("###machine_sensor_picker"), nullptr);
              given_names_read(s.auditor.drawn_text(""));
              state.editor_machine.reset();
              state.editor_machine_index.reset();
              state.show_machine_library = false;
              state.machines.pop_back();
              state.probe_library = {};
          });
    flag("settings", state.show_settings_window);
    flag("command_palette", state.palette_open);
    flag("unsaved_prompt", state.show_unsaved_prompt);
    scene("generation_messages",
          [&] {
              state.generation_messages = {{MessageSeverity::Warning, "⚠ 2 nokta için yaklaşım yönü otomatik seçildi."},
                                           {MessageSeverity::Blocking, "⛔ Aktif makine seçilmedi — Makine Kütüphanesinden bir makine seçin."}};
              state.show_generation_messages = true;
          },
          [&] { state.show_generation_messages = false; });

    // Menus and popups.
    scene("tree_menu",
          [&] {
              const gui::ItemRecord* icon = s.gui.find("tree_icon_g_1");
              ASSERT_NE(icon, nullptr);
              s.right_click_at({icon->max.x + 30.0f, icon->centre().y});
          },
          close_menus);
    for (const char* button : {"##nav_view_style", "##nav_grid", "##cube_options"}) {
        scene(std::string("popup_") + (button + 2), [&] { EXPECT_TRUE(s.gui.click(button)); s.gui.frames(2); },
              close_menus);
    }
    scene("view_cube_menu",
          [&] {
              const gui::ItemRecord* cube = s.gui.find("##view_cube");
              ASSERT_NE(cube, nullptr);
              s.right_click_at(cube->centre());
          },
          close_menus);

    // The model opening window, while an import worker that takes its time (a script that only
    // waits) reads the file; the opening is then cancelled and the plan stays.
    scene("model_opening",
          [&] {
              const fs::path slow = s.box.dir / "slow_worker.sh";
              std::ofstream(slow) << "#!/bin/sh\nsleep 30\nexit 1\n";
              fs::permissions(slow, fs::perms::owner_all);
              worker = import_worker_binary();
              set_import_worker_binary(slow);
              state.unsaved_changes_confirmed = true;
              s.program.dialogs->file_answers.push_back(s.box.dir / "part.step");
              state.pending_tool_press = "open";
              for (int i = 0; i < 20 && !state.model_opening; ++i) s.gui.frames(1);
              EXPECT_TRUE(state.model_opening);
          },
          [&] {
              cancel_model_opening(state, s.program.app.world().resource<MeshHandles>());
              set_import_worker_binary(worker);
              s.program.wait_for_opening();
              EXPECT_FALSE(state.points.empty());
          });
}

} // namespace

// The audit's one allowance for the toolkit: a multi-line editor's own child reports content one
// frame padding wider than itself. Drawn in a context of its own, without a window or GPU: the
// editors pass, a line longer than its editor is still cut text, and a plain or padded child that
// overflows is still an overflow.
TEST(DrawAudit, ExcusesOnlyTheTextEditorsOwnPadding) {
    ImGuiContext* const previous = ImGui::GetCurrentContext();
    ImGuiContext* const context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written to the working folder
    io.DisplaySize = {800.0f, 600.0f};
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int tex_w = 0, tex_h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &tex_w, &tex_h);
    ImGui::GetStyle().FramePadding = {10.0f, 6.0f};
    draw_audit::Auditor auditor(*context);
    std::string lines = "M19\nG65 P9832";
    std::string long_line(120, 'X');
    std::vector<Finding> found;
    for (int frame = 0; frame < 3; ++frame) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos({0.0f, 0.0f});
        ImGui::SetNextWindowSize({760.0f, 580.0f});
        ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize);
        ImGui::InputTextMultiline("###lines", &lines, {300.0f, 60.0f});
        ImGui::InputTextMultiline("###long_line", &long_line, {300.0f, 60.0f});
        ImGui::BeginChild("plain", {300.0f, 40.0f});
        ImGui::Dummy({340.0f, 10.0f});
        ImGui::EndChild();
        ImGui::BeginChild("padded", {300.0f, 60.0f}, true);
        ImGui::Dummy({286.0f, 10.0f});  // one frame padding past its inner width
        ImGui::EndChild();
        ImGui::End();
        ImGui::Render();
        if (frame == 2) found = auditor.audit(*ImGui::GetDrawData(), render::Image{});
    }
    ImGui::DestroyContext(context);
    ImGui::SetCurrentContext(previous);

    std::set<std::pair<std::string, std::string>> seen;
    for (const Finding& f : found) seen.emplace(f.window.substr(0, f.window.rfind('_')), f.check);
    EXPECT_FALSE(seen.count({"host/lines", "overflow-x"}));
    EXPECT_FALSE(seen.count({"host/long_line", "overflow-x"}));
    bool long_line_cut = false;
    for (const Finding& f : found) long_line_cut = long_line_cut || (f.check == "clipped" && f.window.starts_with("host/long_line"));
    EXPECT_TRUE(long_line_cut);
    EXPECT_TRUE(seen.count({"host/plain", "overflow-x"}));
    EXPECT_TRUE(seen.count({"host/padded", "overflow-x"}));
    if (HasFailure()) for (const Finding& f : found) std::cout << f.window << " " << f.check << " " << f.item << " " << f.detail << "\n";
}

TEST(EveryWindowScreen, FitsTheWindowAndReadsInEveryLanguageAndTheme) {
    const fs::path shots = fs::path(VX_BINARY_DIR) / "screen_output" / "every_window";
    fs::create_directories(shots);
    std::vector<std::pair<Look, Finding>> unexpected;
    std::vector<std::tuple<Look, Finding, std::string>> all;
    std::set<const KnownFailure*> used;
    // VX_EVERY_WINDOW_LOOKS="en:Koyu,de:Windows" runs only those looks (a quick look at one fix).
    std::vector<Look> chosen;
    const std::string only = std::getenv("VX_EVERY_WINDOW_LOOKS") ? std::getenv("VX_EVERY_WINDOW_LOOKS") : "";
    for (const Look& look : looks) {
        if (only.empty() || only.find(std::string(look.language) + ":" + look.theme) != std::string::npos) chosen.push_back(look);
    }
    Session session(shots);
    for (const Look& look : chosen) {
        SCOPED_TRACE(std::string(look.language) + " " + look.theme);
        session.wear(look);
        visit_every_window(session);
        for (const auto& [key, seen] : session.findings) {
            std::string scenes;
            for (const std::string& name : seen.second) scenes += (scenes.empty() ? "" : ", ") + name;
            all.emplace_back(look, seen.first, scenes);
            std::cout << "finding\t" << look.language << "\t" << look.theme << "\t" << seen.first.window << "\t" << seen.first.check
                      << "\t" << seen.first.item << "\t" << seen.first.detail << " [" << scenes << "]" << std::endl;
            bool known = false;
            for (const KnownFailure& k : known_failures) {
                if (matches(k, look, seen.first)) {
                    known = true;
                    used.insert(&k);
                }
            }
            if (!known) unexpected.emplace_back(look, seen.first);
        }
    }

    // Every finding, the known ones too, as rows of the list above: one row for a fault seen the
    // same way in every language or both themes.
    std::map<std::tuple<std::string, std::string, std::string>, std::map<std::string, std::set<std::string>>> rows;
    std::map<std::tuple<std::string, std::string, std::string>, std::string> details;
    for (const auto& [look, f, scenes] : all) {
        rows[{f.window, f.check, f.item}][look.language].insert(look.theme);
        details.try_emplace({f.window, f.check, f.item}, f.detail + " [" + scenes + "]");
    }
    std::cout << "---- findings (window, language, theme, check, item) ----\n";
    for (const auto& [key, by_language] : rows) {
        const auto& [window, check, item] = key;
        std::set<std::string> themes_everywhere = {"Windows", "Koyu"};
        for (const auto& [language, themes] : by_language) {
            std::set<std::string> both;
            for (const std::string& t : themes_everywhere) if (themes.count(t)) both.insert(t);
            themes_everywhere = both;
        }
        const bool every_language = by_language.size() == 3;
        const auto row = [&](const std::string& language, const std::string& theme) {
            std::cout << fmt::format("    {{\"{}\", \"{}\", \"{}\", \"{}\", \"{}\"}},  // {}\n", window, language, theme, check, item,
                                     details[key]);
        };
        if (every_language && themes_everywhere.size() == 2) {
            row("*", "*");
        } else if (every_language && themes_everywhere.size() == 1) {
            row("*", *themes_everywhere.begin());
            for (const auto& [language, themes] : by_language) {
                for (const std::string& t : themes) if (!themes_everywhere.count(t)) row(language, t);
            }
        } else {
            for (const auto& [language, themes] : by_language) {
                if (themes.size() == 2) row(language, "*");
                else for (const std::string& t : themes) row(language, t);
            }
        }
    }
    for (const KnownFailure& k : known_failures) {
        if (used.count(&k) || !only.empty()) continue;
        std::cout << fmt::format("mended (remove from the list): {} {} {} {} \"{}\"\n", k.window, k.language, k.theme, k.check, k.item);
    }
    for (const auto& [look, f] : unexpected) {
        ADD_FAILURE() << look.language << " " << look.theme << ": " << f.window << " " << f.check << " \"" << f.item << "\" — " << f.detail;
    }
}
