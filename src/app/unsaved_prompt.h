// The prompt shown when the window is closed with unsaved plan changes: save, don't save or cancel.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct AppStateRes;
namespace os {
struct Dialogs;
}

enum class UnsavedChoice : std::uint8_t { Save = 0, DontSave = 1, Cancel = 2 };

// "'{}' üzerinde kaydedilmemiş değişiklikler var." naming the project file, or
// "Proje henüz kaydedilmedi." without a file (or with a name that is not UTF-8). Turkish source text
// with the file name already in it.
[[nodiscard]] std::string unsaved_prompt_message(const AppStateRes& state);
// The question under the message, naming what happens after the answer: the program closes (no
// tool raised the prompt), another model opens and replaces the plan ("open"), or another project
// opens ("project_open"). Turkish source text.
[[nodiscard]] std::string unsaved_prompt_question(const AppStateRes& state);
// The answer of one frame: a clicked button stands; otherwise Escape means cancel.
[[nodiscard]] std::optional<UnsavedChoice> unsaved_prompt_answer(std::optional<UnsavedChoice> clicked,
                                                                  bool escape_pressed);
// Carries the answer out: the prompt closes; the program goes on after "Kaydetme", after a save that
// reached the saved digest, or when the plan is empty: it ends, or, when an open tool raised the
// prompt (`unsaved_prompt_tool`), that tool is pressed again and asks no more. A failed or
// cancelled save changes nothing.
void apply_unsaved_choice(AppStateRes& state, UnsavedChoice choice, os::Dialogs& dialogs);
