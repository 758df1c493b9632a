/*
 * Tests the question about unsaved changes from its wording to its consequences. The texts depend
 * on project_path and unsaved_prompt_tool; unsaved_prompt_answer turns a button and the Escape key
 * into an optional choice, and apply_unsaved_choice carries that choice out. Scripted dialogs take
 * the place of real ones and record the save requests. The last test carries one state and one
 * dialog object through several steps, so the order of its blocks matters.
 */
#include "app/unsaved_prompt.h"

#include "app/app_state.h"
#include "app/snapshots.h"
#include "platform/os/dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Clearing the folder first matters because a plan.vxproj left by an earlier run with the same
// process id would satisfy the check that the file exists.
fs::path fresh_dir() {
    const fs::path dir = fs::temp_directory_path() / ("vx_unsaved_prompt_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// One point makes the plan count as changed, and without a project_path a save has to ask for a
// file.
AppStateRes changed_plan() {
    AppStateRes state;
    state.points.push_back(ProbePoint{});
    state.show_unsaved_prompt = true;
    return state;
}

} // namespace

TEST(UnsavedPrompt, MessageNamesTheProjectFile) {
    AppStateRes state;
    EXPECT_EQ(unsaved_prompt_message(state), "Proje henüz kaydedilmedi.");
    state.project_path = fs::path("/tmp/plans/bracket.vxproj");
    EXPECT_EQ(unsaved_prompt_message(state), "'bracket.vxproj' üzerinde kaydedilmemiş değişiklikler var.");
    // The byte 0xff never occurs in valid UTF-8, so the name cannot be shown and the message is
    // the one for a plan without a file. The literal is split because a hex escape would also
    // swallow the "ac" that follows.
    state.project_path = fs::path("/tmp/plans/br\xff" "acket.vxproj");
    EXPECT_EQ(unsaved_prompt_message(state), "Proje henüz kaydedilmedi.");
}

TEST(UnsavedPrompt, QuestionNamesWhatHappensNext) {
    AppStateRes state;
    EXPECT_EQ(unsaved_prompt_question(state), "Program kapanmadan önce kaydedilsin mi?");
    state.unsaved_prompt_tool = "open";
    EXPECT_NE(unsaved_prompt_question(state).find("Yeni model açılınca mevcut plan kapanır"), std::string::npos);
    state.unsaved_prompt_tool = "project_open";
    EXPECT_EQ(unsaved_prompt_question(state), "Başka bir proje açılmadan önce kaydedilsin mi?");
}

TEST(UnsavedPrompt, AButtonClickedWithEscapeStands) {
    // No button and no Escape means no decision yet; Escape alone counts as Cancel.
    EXPECT_EQ(unsaved_prompt_answer(std::nullopt, false), std::nullopt);
    EXPECT_EQ(unsaved_prompt_answer(std::nullopt, true), UnsavedChoice::Cancel);
    EXPECT_EQ(unsaved_prompt_answer(UnsavedChoice::DontSave, true), UnsavedChoice::DontSave);
    EXPECT_EQ(unsaved_prompt_answer(UnsavedChoice::Save, false), UnsavedChoice::Save);
}

TEST(UnsavedPrompt, AnswersDecideWhetherTheProgramEnds) {
    const fs::path dir = fresh_dir();
    os::ScriptedDialogs dialogs;

    // Don't save: ends, writes nothing.
    AppStateRes state = changed_plan();
    apply_unsaved_choice(state, UnsavedChoice::DontSave, dialogs);
    EXPECT_TRUE(state.exit_requested);
    EXPECT_FALSE(state.show_unsaved_prompt);
    EXPECT_TRUE(dialogs.save_requests.empty());

    // Cancel: stays.
    state = changed_plan();
    apply_unsaved_choice(state, UnsavedChoice::Cancel, dialogs);
    EXPECT_FALSE(state.exit_requested || state.show_unsaved_prompt);

    // Never saved: the save dialog; cancelling it keeps the program running with the prompt closed.
    state = changed_plan();
    // No file answer is queued yet, which the scripted dialog treats as a cancelled one.
    apply_unsaved_choice(state, UnsavedChoice::Save, dialogs);
    EXPECT_EQ(dialogs.save_requests.size(), 1u);
    EXPECT_FALSE(state.exit_requested || state.show_unsaved_prompt);
    // Answered: written, and the program ends.
    state.show_unsaved_prompt = true;
    // This save also records the path and the digest in the state; the next block depends on both.
    dialogs.file_answers.push_back(dir / "plan.vxproj");
    apply_unsaved_choice(state, UnsavedChoice::Save, dialogs);
    EXPECT_TRUE(fs::exists(dir / "plan.vxproj"));
    EXPECT_TRUE(state.exit_requested);
    EXPECT_FALSE(has_unsaved_changes(state));

    // Opened from a file and changed: written there without a dialog.
    state.exit_requested = false;
    state.points.push_back(ProbePoint{});
    state.points.back().id = 7;
    // The added point changes the length of the file, so a different size proves that it was
    // written again.
    const auto before = fs::file_size(dir / "plan.vxproj");
    const std::size_t dialogs_shown = dialogs.save_requests.size();
    apply_unsaved_choice(state, UnsavedChoice::Save, dialogs);
    EXPECT_EQ(dialogs.save_requests.size(), dialogs_shown);
    EXPECT_NE(fs::file_size(dir / "plan.vxproj"), before);
    EXPECT_TRUE(state.exit_requested);
    EXPECT_EQ(state.log.back().text, "Kaydedildi: " + (dir / "plan.vxproj").string());

    // A write that fails: an error, the program stays.
    state.exit_requested = false;
    state.points.back().id = 8;
    // The folder "missing" is never created, so the write has to fail.
    state.project_path = dir / "missing" / "plan.vxproj";
    apply_unsaved_choice(state, UnsavedChoice::Save, dialogs);
    EXPECT_FALSE(state.exit_requested);
    EXPECT_EQ(state.log.back().level, LogLevel::Error);
    // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
    // reason after it open.
    EXPECT_EQ(state.log.back().text.rfind("✗ Kaydedilemedi: ", 0), 0u);
    fs::remove_all(dir);
}
