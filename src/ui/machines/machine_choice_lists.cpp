/*
 * Fills an open drop-down with one entry per known key and stores the key, not the translated
 * label, so the choice does not depend on the interface language. The caller must have begun the
 * combo and must end it.
 */
#include "ui/machines/machine_choice_lists.h"

#include "i18n/translate.h"
#include "library/machine_library_edits.h"
#include "machine/machine.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/item_log.h"
#include "ui/shell/widgets.h"

#include <imgui.h>

#include <string_view>

namespace {

// Does nothing when no GUI context is current.
void note(const std::string& label) {
    if (gui::current_context()) gui::note_item(label);
}

} // namespace

void control_choice_list(std::string& control_key) {
    for (std::string_view key : control_keys) {
        const std::string label = ui_text(control_display_word(key));
        if (ImGui::Selectable(label.c_str(), control_key == key)) control_key = key;
        note(label);
    }
}

void kinematics_choice_list(std::string& kinematics_key) {
    for (std::string_view key : kinematics_keys) {
        const std::string label = ui_text(kinematics_display_name(key));
        if (ImGui::Selectable(label.c_str(), kinematics_key == key)) kinematics_key = key;
        note(label);
    }
}
