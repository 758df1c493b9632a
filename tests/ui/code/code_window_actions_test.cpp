#include "ui/code/code_window_actions.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "codegen/plan_digest.h"
#include "codegen/report_masks.h"
#include "machine/control_conversion.h"
#include "platform/os/dialogs.h"
#include "results/setup_sheet.h"
#include "tests/i18n/translated_texts.h"
#include "tests/plan/plan_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace plan_fixtures;
namespace fs = std::filesystem;

namespace {

// A plan of two points on a Fanuc machine that generates without a model.
AppStateRes fanuc_state() {
    AppStateRes s;
    Machine m = machine_for_control("fanuc");
    m.probe_tool = "5";
    s.machines = {m};
    s.active_machine = 0;
    s.groups = {branch(1, "measure", "Dal 1")};
    s.points = {in_branch(point(1, {0, 0, 0}, {0, 0, 1}, "-Z"), 1), in_branch(point(2, {5, 0, 0}, {0, 0, 1}, "-Z"), 1)};
    return s;
}

bool logged(const AppStateRes& s, const std::string& text) {
    return std::any_of(s.log.begin(), s.log.end(), [&](const LogEntry& e) { return e.text == text; });
}

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("vx_code_window_" + std::to_string(::getpid()) + "_" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

const char* const despite_collisions = "Çarpışma uyarısına rağmen kod üretildi.";

} // namespace

// The file type and every name of the program follow one rule: Fanuc G-code, Heidenhain H, the rest
// (Siemens, any other control, no machine) the built-in MPF program.
TEST(CodeWindowActions, ProgramIsNamedByTheFileTypeOfItsControl) {
    struct Case {
        const char* control;
        const char* extension;
        const char* save_button;
        const char* kind;
        const char* title;
    };
    for (const Case& c : {Case{"fanuc", "nc", ".nc Kaydet", "G Kodu", "G Kodu — Parametreler ve Düzenleme"},
                          Case{"heidenhain", "h", ".h Kaydet", "H Kodu", "H Kodu — Parametreler ve Düzenleme"},
                          Case{"siemens", "mpf", ".mpf Kaydet", "MPF", "MPF Kodu — Parametreler ve Düzenleme"},
                          Case{"okuma", "mpf", ".mpf Kaydet", "MPF", "MPF Kodu — Parametreler ve Düzenleme"},
                          Case{nullptr, "mpf", ".mpf Kaydet", "MPF", "MPF Kodu — Parametreler ve Düzenleme"}}) {
        SCOPED_TRACE(c.control ? c.control : "no machine");
        Machine m;
        if (c.control) m.control_unit = c.control;
        const ProgramFileType& type = program_file_type(c.control ? &m : nullptr);
        EXPECT_EQ(type.extension, c.extension);
        EXPECT_EQ(type.save_button, c.save_button);
        EXPECT_EQ(type.kind, c.kind);
        EXPECT_EQ(type.window_title, c.title);
    }
}

TEST(CodeWindowActions, PressingGenerateStoresTheProgramOrAsksFirst) {
    AppStateRes empty;
    EXPECT_EQ(press_generate(empty), GeneratePress::NoPoints);
    EXPECT_TRUE(empty.log.empty());

    AppStateRes s = fanuc_state();
    ASSERT_EQ(press_generate(s), GeneratePress::Generated);
    ASSERT_TRUE(s.generated_code.has_value());
    EXPECT_EQ(s.shown_code, s.generated_code);
    EXPECT_EQ(s.generated_plan_digest, plan_digest(s));
    EXPECT_TRUE(s.code_window_open || s.show_generation_messages);

    // A program-move list left by an earlier refusal is checked afresh: the program is clean now.
    AppStateRes mended = fanuc_state();
    mended.program_collision_lines = {7};
    EXPECT_EQ(press_generate(mended), GeneratePress::Generated);
    EXPECT_FALSE(mended.collision_confirm_open);
    EXPECT_TRUE(mended.program_collision_lines.empty());

    // Collisions of the last check, or of the simulation, raise the confirmation instead.
    for (const bool from_simulation : {false, true}) {
        AppStateRes c = fanuc_state();
        (from_simulation ? c.sim_collision_point_ids : c.collision_point_ids) = {2};
        EXPECT_EQ(press_generate(c), GeneratePress::Confirm);
        EXPECT_TRUE(c.collision_confirm_open);
        EXPECT_FALSE(c.generated_code.has_value());
    }

    AppStateRes refused = fanuc_state();
    refused.active_machine.reset();
    refused.machines.clear();
    EXPECT_EQ(press_generate(refused), GeneratePress::Refused);
    EXPECT_FALSE(refused.generated_code.has_value());
}

TEST(CodeWindowActions, ConfirmationListsTheCheckThenTheSimulationWithoutRepeats) {
    AppStateRes s;
    s.collision_point_ids = {3, 7};
    s.sim_collision_point_ids = {7, 12};
    EXPECT_EQ(colliding_points_to_confirm(s), (std::vector<std::uint64_t>{3, 7, 12}));
}

// "Yine de üret" says code was made despite the collisions only when the stored program has one.
TEST(CodeWindowActions, GeneratingDespiteCollisionsLogsOnlyWhatHappened) {
    AppStateRes s = fanuc_state();
    s.collision_point_ids = {1};
    s.program_collision_lines = {4};  // left by an earlier refusal
    s.collision_confirm_open = true;
    ASSERT_TRUE(generate_despite_collisions(s));
    EXPECT_FALSE(s.collision_confirm_open);
    EXPECT_TRUE(s.generated_code.has_value());
    // The new check found nothing without a model: the program stored is clean.
    EXPECT_TRUE(s.collision_point_ids.empty());
    EXPECT_TRUE(s.program_collision_lines.empty());
    EXPECT_FALSE(logged(s, despite_collisions));

    AppStateRes refused = fanuc_state();
    refused.machines.clear();
    refused.active_machine.reset();
    refused.collision_confirm_open = true;
    EXPECT_FALSE(generate_despite_collisions(refused));
    EXPECT_FALSE(refused.collision_confirm_open);
    EXPECT_FALSE(logged(refused, despite_collisions));

    AppStateRes cancelled = fanuc_state();
    cancelled.collision_confirm_open = true;
    cancel_collision_confirm(cancelled);
    EXPECT_FALSE(cancelled.collision_confirm_open);
    EXPECT_TRUE(cancelled.log.empty());
}

// Regeneration goes the way of the generate button: plan order (a branch switched off is left out)
// and validation; it drops a saved edit only as an undo step, and only when code was stored.
TEST(CodeWindowActions, RegenerationFollowsThePlanAndKeepsTheEditUndoable) {
    AppStateRes s = fanuc_state();
    s.groups.push_back(branch(2, "measure", "Kapalı"));
    s.groups.back().measure_off = true;
    s.points.push_back(in_branch(point(9, {77.5f, 0, 0}, {0, 0, 1}, "-Z"), 2));
    ASSERT_TRUE(generate_code(s));
    s.saved_code = "G0 X1 (elle)";
    s.saved_code_digest = 42;
    s.shown_code = s.saved_code;
    s.params.approach = 7.0f;
    s.params_changed = true;
    const std::size_t undo_steps = s.undo_stack.size();

    ASSERT_TRUE(regenerate_program(s));
    EXPECT_FALSE(s.saved_code.has_value());
    EXPECT_FALSE(s.saved_code_digest.has_value());
    EXPECT_EQ(s.shown_code, s.generated_code);
    EXPECT_FALSE(s.params_changed);
    EXPECT_EQ(s.generated_code->find("77.5"), std::string::npos);  // the switched-off branch is not measured
    EXPECT_TRUE(logged(s, "Parametreler uygulandı — G Kodu yeniden üretildi."));
    ASSERT_EQ(s.undo_stack.size(), undo_steps + 1);

    ASSERT_TRUE(undo(s));
    EXPECT_EQ(s.saved_code, std::optional<std::string>("G0 X1 (elle)"));
    EXPECT_EQ(s.saved_code_digest, std::optional<std::uint64_t>(42));
    EXPECT_EQ(s.shown_code, s.saved_code);  // the window shows the edit again
    EXPECT_EQ(s.params.approach, 7.0f);     // the parameters stay as they were set

    // Refused: the edit stays, no step is taken, nothing says it was regenerated.
    AppStateRes refused = fanuc_state();
    refused.saved_code = "elle";
    refused.machines.clear();
    refused.active_machine.reset();
    EXPECT_FALSE(regenerate_program(refused));
    EXPECT_EQ(refused.saved_code, std::optional<std::string>("elle"));
    EXPECT_TRUE(refused.undo_stack.empty());
    EXPECT_FALSE(logged(refused, "Parametreler uygulandı — MPF yeniden üretildi."));

    // Without an edit there is nothing to take back.
    AppStateRes plain = fanuc_state();
    ASSERT_TRUE(regenerate_program(plain));
    EXPECT_TRUE(plain.undo_stack.empty());
}

TEST(CodeWindowActions, SavingAndRestoringTheEditAreUndoSteps) {
    AppStateRes s = fanuc_state();
    ASSERT_TRUE(generate_code(s));
    const std::string generated = *s.generated_code;
    s.shown_code = generated + "\nM30";
    EXPECT_TRUE(has_unsaved_edit(s));
    save_manual_edit(s);
    EXPECT_EQ(s.saved_code, s.shown_code);
    EXPECT_EQ(s.saved_code_digest, plan_digest(s));
    EXPECT_FALSE(has_unsaved_edit(s));
    EXPECT_EQ(s.log.back().text, "Düzenleme kaydedildi — simülasyon bu metne göre çalışacak.");
    ASSERT_EQ(s.undo_stack.size(), 1u);

    restore_original(s);
    EXPECT_EQ(s.shown_code, std::optional<std::string>(generated));
    EXPECT_FALSE(s.saved_code.has_value());
    EXPECT_FALSE(s.saved_code_digest.has_value());  // the edit's digest goes with it
    ASSERT_EQ(s.undo_stack.size(), 2u);
    ASSERT_TRUE(undo(s));
    EXPECT_EQ(s.saved_code, std::optional<std::string>(generated + "\nM30"));
    EXPECT_EQ(s.shown_code, s.saved_code);

    // Restoring without a saved edit takes no step.
    AppStateRes plain = fanuc_state();
    ASSERT_TRUE(generate_code(plain));
    plain.shown_code = "x";
    restore_original(plain);
    EXPECT_TRUE(plain.undo_stack.empty());
    EXPECT_EQ(plain.shown_code, plain.generated_code);
}

// "NC güncel" only for the program on screen made from the current plan: the generated program by
// its digest, a saved edit by the digest it was saved with; an unsaved edit is from no plan.
TEST(CodeWindowActions, TheShownProgramIsCurrentOnlyWhenMadeFromTheCurrentPlan) {
    using C = ShownProgramCurrency;
    AppStateRes s = fanuc_state();
    EXPECT_EQ(shown_program_currency(s, plan_digest(s)), C::Unknown);  // nothing generated
    ASSERT_TRUE(generate_code(s));
    const std::uint64_t generated_from = plan_digest(s);
    EXPECT_EQ(shown_program_currency(s, generated_from), C::Current);
    EXPECT_EQ(shown_program_currency(s, generated_from + 1), C::Stale);

    // An edit saved under an older plan stays stale although the generated program is current.
    s.shown_code = *s.generated_code + "\nM30";
    EXPECT_EQ(shown_program_currency(s, generated_from), C::Unknown);  // not saved yet
    save_manual_edit(s);
    s.saved_code_digest = generated_from + 7;
    EXPECT_EQ(shown_program_currency(s, generated_from), C::Stale);
    s.saved_code_digest.reset();  // an edit from a project that kept no digest
    EXPECT_EQ(shown_program_currency(s, generated_from), C::Stale);
    s.saved_code_digest = generated_from;
    EXPECT_EQ(shown_program_currency(s, generated_from), C::Current);

    // Back to the original: the generated program decides again.
    restore_original(s);
    EXPECT_EQ(shown_program_currency(s, generated_from), C::Current);
    EXPECT_EQ(shown_program_currency(s, generated_from + 1), C::Stale);
}

// The saved file holds exactly the shown text; a text that is neither the program nor the saved
// edit is saved with a warning that it was never simulated.
TEST(CodeWindowActions, SavingTheProgramWritesTheShownTextAndWarnsOfAnUntriedEdit) {
    const TempDir dir;
    const std::string untried =
        "⚠ Kaydedilen metin ne üretilen program ne de kayıtlı düzenleme — simülasyonda hiç denenmedi. Önce "
        "'Düzenlemeyi Kaydet' ile kaydedip simülasyonda oynatın.";
    struct Case {
        const char* name;
        bool edit_saved;
        bool shown_changed;
        bool warned;
    };
    for (const Case& c : {Case{"generated", false, false, false}, Case{"saved edit", true, false, false},
                          Case{"unsaved edit", false, true, true}, Case{"changed after saving", true, true, true}}) {
        SCOPED_TRACE(c.name);
        AppStateRes s = fanuc_state();
        ASSERT_TRUE(generate_code(s));
        if (c.edit_saved) {
            s.saved_code = *s.generated_code + "\r\n(elle)";
            s.shown_code = s.saved_code;
        }
        if (c.shown_changed) s.shown_code = *s.shown_code + "\nN9999";
        os::ScriptedDialogs dialogs;
        const fs::path target = dir.path / (std::string(c.name) + ".nc");
        dialogs.file_answers.push_back(target);
        save_program_file(s, dialogs);
        ASSERT_EQ(dialogs.save_requests.size(), 1u);
        EXPECT_EQ(dialogs.save_requests[0].suggested_name, "olcum.nc");
        ASSERT_EQ(dialogs.save_requests[0].filters.size(), 1u);
        EXPECT_EQ(dialogs.save_requests[0].filters[0].name, "NC");
        EXPECT_EQ(file_text(target), *s.shown_code);
        EXPECT_TRUE(logged(s, "Kaydedildi: " + target.string()));
        EXPECT_EQ(logged(s, untried), c.warned);
        EXPECT_FALSE(fs::exists(dir.path / "VELMORANDIX.A"));  // masks only for Heidenhain
    }

    // Cancelled: nothing is written or logged.
    AppStateRes s = fanuc_state();
    ASSERT_TRUE(generate_code(s));
    const std::size_t entries = s.log.size();
    os::ScriptedDialogs cancel;
    save_program_file(s, cancel);
    EXPECT_EQ(s.log.size(), entries);
}

TEST(CodeWindowActions, AHeidenhainProgramGetsItsMasksAndAFailedWriteNone) {
    const TempDir dir;
    AppStateRes s = fanuc_state();
    s.machines = {machine_for_control("heidenhain")};
    s.machines[0].probe_tool = "5";
    s.machines[0].report_line += " MASKD.A";
    ASSERT_TRUE(generate_code(s));
    os::ScriptedDialogs dialogs;
    dialogs.file_answers.push_back(dir.path / "prog.h");
    save_program_file(s, dialogs);
    EXPECT_EQ(dialogs.save_requests[0].suggested_name, "olcum.h");
    EXPECT_EQ(dialogs.save_requests[0].filters[0].name, "H");
    EXPECT_EQ(file_text(dir.path / "prog.h"), *s.shown_code);
    EXPECT_EQ(file_text(dir.path / "VELMORANDIX.A"), report_mask_content(report_masks()[0]));
    EXPECT_TRUE(fs::exists(dir.path / "MASKD.A"));
    EXPECT_FALSE(fs::exists(dir.path / "MASK.A"));

    // Into a folder that does not exist: the error is logged and no mask is tried.
    const std::size_t entries = s.log.size();
    dialogs.file_answers.push_back(dir.path / "missing" / "prog.h");
    save_program_file(s, dialogs);
    ASSERT_EQ(s.log.size(), entries + 1);
    EXPECT_EQ(s.log.back().level, LogLevel::Error);
    EXPECT_EQ(s.log.back().text.rfind("Hata: ", 0), 0u);
}

TEST(CodeWindowActions, SetupSheetExtrasComeFromTheState) {
    AppStateRes s = fanuc_state();
    s.selected_sensor_name = "TS27";
    s.stylus_length = 50.0f;
    s.ball_radius = 1.5f;
    const SetupSheetExtras extras = setup_sheet_extras(s);
    EXPECT_EQ(extras.sensor_name, "TS27");
    EXPECT_EQ(extras.probe_tool_number, "5");
    ASSERT_TRUE(extras.cycle.has_value());
    EXPECT_EQ(extras.cycle->touch_count, 2u);
    EXPECT_EQ(extras.wcs_register_label("heidenhain", "G55"), "PN2");
    EXPECT_EQ(extras.wcs_method_label("hole"), "İç Çap");
    EXPECT_FALSE(setup_sheet_extras(AppStateRes{}).cycle.has_value());
}

TEST(CodeWindowActions, ItsTextsAreTranslated) {
    expect_every_text_translated({
        "Çarpışma uyarısına rağmen kod üretildi.", "Parametreler uygulandı — H Kodu yeniden üretildi.",
        "Düzenleme kaydedildi — simülasyon bu metne göre çalışacak.", "Panoya kopyalandı.", "Hata: disk dolu",
        "⚠ Kaydedilen metin ne üretilen program ne de kayıtlı düzenleme — simülasyonda hiç denenmedi. Önce "
        "'Düzenlemeyi Kaydet' ile kaydedip simülasyonda oynatın.",
        "G Kodu — Parametreler ve Düzenleme", "H Kodu — Parametreler ve Düzenleme", "MPF Kodu — Parametreler ve Düzenleme",
        ".h Kaydet", "Rapor mask dosyaları", "Klasörde aynı adda, içeriği farklı mask dosyası var. Üzerine yazılsın mı?",
    });
}
