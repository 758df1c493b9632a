/*
 * Ties an ImGui context to its owner through io.UserData, so that free functions called from
 * widget code can reach the item log of whichever context is current. Drawing code reports labels
 * and rectangles through note_item() or note_item_at(), which drop the report unless the log is
 * recording; ItemLog::find() looks them up later. Stored and searched labels both pass through
 * gui_text(), so they compare in the same form.
 */
#include "platform/gui/gui_context.h"

#include "platform/gui/gui_text.h"

#include <imgui_internal.h>

namespace gui {

GuiContext::GuiContext(std::unique_ptr<TextureUploader> uploader, std::shared_ptr<const GuiFonts> fonts)
    : fonts_(fonts ? std::move(fonts) : std::make_shared<const GuiFonts>()), textures_(std::move(uploader)) {
    // Debian builds the library separately from our headers; a layout mismatch must stop here.
    IMGUI_CHECKVERSION();
    imgui_ = ImGui::CreateContext(&fonts_->atlas());
    ImGui::SetCurrentContext(imgui_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.FontDefault = fonts_->default_font();
    io.UserData = this;
}

GuiContext::~GuiContext() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::DestroyContext(imgui_);
    // Another context that was current stays so; restoring this one would leave ImGui with a
    // dangling pointer.
    if (previous != imgui_) ImGui::SetCurrentContext(previous);
}

void GuiContext::make_current() const { ImGui::SetCurrentContext(imgui_); }

GuiContext* current_context() {
    if (ImGui::GetCurrentContext() == nullptr) return nullptr;
    return static_cast<GuiContext*>(ImGui::GetIO().UserData);
}

// Tries the label as given, then its translation: for "Open##main" only "Open" goes through
// translate_, and "##main" is put back unchanged.
const ItemRecord* ItemLog::find(std::string_view label) const {
    if (const ItemRecord* found = find_exact(label)) return found;
    if (translate_ == nullptr) return nullptr;
    const std::size_t identity = label.find("##");  // only the shown part is translated
    if (identity == std::string_view::npos) return find_exact(translate_(label));
    return find_exact(translate_(label.substr(0, identity)) + std::string(label.substr(identity)));
}

const ItemRecord* ItemLog::find_exact(std::string_view label) const {
    const std::string wanted = gui_text(label);
    // Searched from the back, so among equal labels the record latest in last_ wins.
    for (auto it = last_.rbegin(); it != last_.rend(); ++it) {
        if (it->label == wanted || it->shown == wanted) return &*it;
    }
    return nullptr;
}

// Call right after the widget: the id and rectangle are those of ImGui's last submitted item.
void note_item(std::string_view label) {
    GuiContext* context = current_context();
    if (context == nullptr || !context->item_log().is_recording()) return;
    ItemRecord record;
    record.label = gui_text(label);
    // Without "##", find() gives npos and substr() keeps the whole label.
    record.shown = record.label.substr(0, record.label.find("##"));
    record.id = ImGui::GetItemID();
    record.min = ImGui::GetItemRectMin();
    record.max = ImGui::GetItemRectMax();
    if (const ImGuiWindow* window = ImGui::GetCurrentWindowRead()) record.window = window->Name;
    context->item_log().add(std::move(record));
}

bool is_noting_items() {
    const GuiContext* context = current_context();
    return context != nullptr && context->item_log().is_recording();
}

void note_item_at(std::string_view label, ImVec2 min, ImVec2 max) {
    if (!is_noting_items()) return;
    ItemRecord record;
    record.label = gui_text(label);
    record.shown = record.label.substr(0, record.label.find("##"));
    record.min = min;
    record.max = max;
    if (const ImGuiWindow* window = ImGui::GetCurrentWindowRead()) record.window = window->Name;
    current_context()->item_log().add(std::move(record));
}

} // namespace gui
