// Scrolling a window of the headless GUI harness to an item the way a user does: the pointer over
// the window, the mouse wheel turned until the whole item shows. Clicks at items hidden by their
// window's scrolling would land on whatever is drawn there instead.
#pragma once
#include "platform/gui/gui_test_harness.h"
#include "platform/gui/item_log.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

namespace scroll_detail {

// What the item's window and every window around it leave visible of it, on the display.
inline ImRect visible_area(const ImGuiWindow* window) {
    ImRect area(ImVec2(0.0f, 0.0f), ImGui::GetIO().DisplaySize);
    for (const ImGuiWindow* w = window; w != nullptr; w = w->ParentWindow) area.ClipWithFull(w->InnerClipRect);
    return area;
}

// Whether the item shows: whole, or an item larger than the area at least over the area's middle.
inline bool shows(const gui::ItemRecord& item, const ImRect& area) {
    const ImRect rect(item.min, item.max);
    if (area.Contains(rect)) return true;
    const bool taller = rect.GetHeight() > area.GetHeight();
    const bool wider = rect.GetWidth() > area.GetWidth();
    const bool fits_y = taller ? rect.Min.y <= area.Min.y && rect.Max.y >= area.Max.y
                               : rect.Min.y >= area.Min.y && rect.Max.y <= area.Max.y;
    const bool fits_x = wider ? rect.Min.x <= area.Min.x && rect.Max.x >= area.Max.x
                              : rect.Min.x >= area.Min.x && rect.Max.x <= area.Max.x;
    return fits_y && fits_x;
}

// Runs frames until the item stays where it was drawn the frame before (a window opened or grown
// this frame takes a frame or two to settle, as it moves below the top bar and measures its
// footer). False when the item is gone or still moving after a few frames.
inline bool settle(gui::GuiTestHarness& harness, std::string_view label, const std::function<void()>& draw) {
    for (int i = 0; i < 8; ++i) {
        const gui::ItemRecord* item = harness.find_item(label);
        if (item == nullptr) return false;
        const ImVec2 min = item->min, max = item->max;
        harness.frame(draw);
        const gui::ItemRecord* again = harness.find_item(label);
        if (again == nullptr) return false;
        if (again->min.x == min.x && again->min.y == min.y && again->max.x == max.x && again->max.y == max.y) return true;
    }
    return false;
}

}  // namespace scroll_detail

// Turns the wheel (up and down, or sideways) over the window holding the item noted under `label`
// in the last frame until the item lies wholly inside what the window shows. False when the last
// frame noted no such item or no turning brings it into view.
inline bool scroll_into_view(gui::GuiTestHarness& harness, std::string_view label, const std::function<void()>& draw) {
    for (int turn = 0; turn < 200; ++turn) {
        if (!scroll_detail::settle(harness, label, draw)) return false;
        const gui::ItemRecord* item = harness.find_item(label);
        harness.context().make_current();
        const ImGuiWindow* window = ImGui::FindWindowByName(item->window.c_str());
        if (window == nullptr) return false;
        const ImRect area = scroll_detail::visible_area(window);
        if (area.GetWidth() <= 0.0f || area.GetHeight() <= 0.0f) return false;
        if (scroll_detail::shows(*item, area)) return true;
        // The pointer in the window's visible part, as near the item as it can be.
        const ImVec2 at(std::clamp(item->centre().x, area.Min.x + 2.0f, area.Max.x - 2.0f),
                        std::clamp(item->centre().y, area.Min.y + 2.0f, area.Max.y - 2.0f));
        float down = 0.0f;
        if (item->max.y > area.Max.y && item->min.y > area.Min.y) down = -1.0f;
        if (item->min.y < area.Min.y && item->max.y < area.Max.y) down = 1.0f;
        float right = 0.0f;
        if (item->max.x > area.Max.x && item->min.x > area.Min.x) right = -1.0f;
        if (item->min.x < area.Min.x && item->max.x < area.Max.x) right = 1.0f;
        if (down == 0.0f && right == 0.0f) return false;
        harness.move_mouse(at);
        harness.frame(draw);
        const ImVec2 before = item->min;
        harness.wheel(down, down != 0.0f ? 0.0f : right);
        harness.frame(draw);
        const gui::ItemRecord* moved = harness.find_item(label);
        if (moved != nullptr && moved->min.x == before.x && moved->min.y == before.y) return false;  // at the end
    }
    return false;
}

// Scrolls the item into view and clicks it, as a user would.
inline bool click_in_view(gui::GuiTestHarness& harness, std::string_view label, const std::function<void()>& draw,
                          ImGuiMouseButton button = ImGuiMouseButton_Left) {
    return scroll_into_view(harness, label, draw) && harness.click(label, draw, button);
}
