// What the generate button, the collision confirmation and the code window do to the state: every
// way to (re)generate goes through generate_code, a saved manual edit is never dropped without an
// undo step, and the program is saved under the file type of the active machine's control
// (program_file_type).
#pragma once
#include "codegen/generate_code.h"
#include "codegen/program_file_type.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AppStateRes;
struct Machine;
struct SetupSheetExtras;
namespace os {
struct Dialogs;
}

// --- Generating
// The points the collision confirmation lists: those of the last path check, then those the
// simulation found that the check did not, each in its list's order.
[[nodiscard]] std::vector<std::uint64_t> colliding_points_to_confirm(const AppStateRes& state);

enum class GeneratePress : std::uint8_t {
    NoPoints,   // nothing to generate: the click does nothing
    Confirm,    // points or program moves collided: the confirmation is raised instead
    Generated,  // a program was stored
    Refused,    // generation refused; its reason is logged and listed
};
// A click of "⚡  KOD ÜRET  »".
GeneratePress press_generate(AppStateRes& state, const GenerationClock& clock = {});
// "Yine de üret": closes the confirmation and generates, accepting the program's own moves through
// the part; the warning that code was made despite the collisions is logged only when a program
// was stored. True then.
bool generate_despite_collisions(AppStateRes& state, const GenerationClock& clock = {});
// "Vazgeç": closes the confirmation, nothing else.
void cancel_collision_confirm(AppStateRes& state);
// "🔄  Kodu Yeniden Üret": the program anew from the current parameters, through generate_code. The
// saved manual edit is dropped so the new program is shown, as one undo step; a refused generation
// keeps the edit and takes no step. True when a program was stored.
bool regenerate_program(AppStateRes& state, const GenerationClock& clock = {});

// --- The manual edit
// The shown text differs from the generated program and from the saved edit (an absent text counts
// as different): an edit that was never saved, and never simulated.
[[nodiscard]] bool has_unsaved_edit(const AppStateRes& state);
// "💾 Düzenlemeyi Kaydet": the shown text becomes the saved edit with the current plan digest (one
// undo step), and the simulation will play it.
void save_manual_edit(AppStateRes& state);
// "Orijinale Dön": shows the generated program and drops the saved edit with its digest, as one
// undo step when there was one.
void restore_original(AppStateRes& state);

// Whether the program on screen was made from the plan whose digest is `plan_digest`: the saved
// edit is judged by the digest it was saved with, the generated program by its own; an edit not
// saved yet was made from no plan and is neither (Unknown), and so is a state without a program.
enum class ShownProgramCurrency : std::uint8_t { Unknown, Current, Stale };
[[nodiscard]] ShownProgramCurrency shown_program_currency(const AppStateRes& state, std::uint64_t plan_digest);

// --- Files
// "Panoya Kopyala": the text put on the clipboard (the shown code, empty when there is none).
[[nodiscard]] std::string copy_shown_code(AppStateRes& state);
// The save button: asks for a target ("VELMORANDIX." and the control's extension), writes the shown
// text as it is and, for Heidenhain, the report masks beside it (asking before replacing another
// file of a mask's name). Saving a text that is neither the generated program nor the saved edit
// is warned about. A cancelled dialog does nothing.
void save_program_file(AppStateRes& state, os::Dialogs& dialogs);
// What the setup sheet needs from the probe settings and the code generation services.
[[nodiscard]] SetupSheetExtras setup_sheet_extras(const AppStateRes& state);
