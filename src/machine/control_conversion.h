// Machines built for a control, and moving a machine from one control to another. Texts follow the
// new control only while they are still the old control's defaults or blank, or when they plainly
// hold another control's commands; whatever user-written text is replaced is named to the caller.
#pragma once
#include "machine/machine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// --- Building and converting
// A complete machine for the control key: the defaults, that control's templates, probe commands,
// registers and variable base; `control_unit` holds the key unchanged.
[[nodiscard]] Machine machine_for_control(std::string_view control_key);

// Moves `machine` from `previous_control` to the key now in its `control_unit`, group by group.
// Returns the names of the groups whose user-written texts were replaced because they held another
// control's commands ("Program başı", …, "WCS adresleme"), in group order; empty when only default
// or blank texts changed.
[[nodiscard]] std::vector<std::string> convert_machine_to_control(Machine& machine, std::string_view previous_control);

// Replaces every template group that holds another control's commands by the machine's own control
// defaults. Returns the replaced groups' names in group order ("Program başı", "Takım çağrısı",
// "Hızlı geçiş", "Dokunma bloğu", "Program sonu", "Prob aç", "Prob kapat", "Düzlem çevirme", "TCP",
// "Rapor", "Mesafe raporu", "Çap raporu"); empty when nothing was replaced.
[[nodiscard]] std::vector<std::string> convert_foreign_templates(Machine& machine);

// The name `convert_machine_to_control` gives the register list when it replaced registers written
// in another control's syntax.
inline constexpr std::string_view wcs_registers_group_name = "WCS adresleme";

// The NC variable base a machine of the control starts with: Fanuc 500, Heidenhain 1610, else 100.
[[nodiscard]] std::uint64_t default_var_base(std::string_view control_key);

// --- Telling controls apart
// Keywords of the other controls in the code part of `text` (Fanuc: outside parentheses; others:
// before ";"), case ignored, each once, in the order found. Any key but the three searches all.
[[nodiscard]] std::vector<std::string> foreign_control_words(std::string_view control_key, std::string_view text);

// The control an address or write function is written for: "#…" Fanuc, "$…" Siemens, "Q" and a
// digit or "FN 25"/"FN25" Heidenhain; none otherwise.
[[nodiscard]] std::optional<std::string_view> control_of_syntax(std::string_view text);

// The first register text (its write function for "function" registers, else its X, Y, Z addresses)
// in the syntax of a control other than `control_key`, as its first trimmed line; none when all fit.
[[nodiscard]] std::optional<std::string> foreign_syntax_in_register(std::string_view control_key,
                                                                    const WcsRegisterConfig& reg);
