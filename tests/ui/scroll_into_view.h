// Scrolling the windows of the headless GUI harness to an item the way a user does before clicking
// it. Clicks at items hidden by their window's scrolling would land on whatever is drawn there
// instead.
#pragma once
#include "platform/gui/gui_test_harness.h"
#include "platform/gui/item_log.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>

namespace scroll_detail {

// The window a child window is drawn inside; none for a window of its own (a popup too).
inline ImGuiWindow* outer(const ImGuiWindow* w) {
    const bool child = (w->Flags & ImGuiWindowFlags_ChildWindow) != 0 && (w->Flags & ImGuiWindowFlags_Popup) == 0;
    return child ? w->ParentWindow : nullptr;
}

// How far an item's rectangle may reach past what shows of it: a selectable row reaches half the
// item spacing into the rows around it.
inline float overreach() { return std::ceil(ImGui::GetStyle().ItemSpacing.y * 0.5f) + 1.0f; }

// What the item's window and every window around it leave visible of it, on the display.
inline ImRect visible_area(const ImGuiWindow* window) {
    ImRect area(ImVec2(0.0f, 0.0f), ImGui::GetIO().DisplaySize);
    for (const ImGuiWindow* w = window; w != nullptr; w = outer(w)) {
        ImRect clip = w->InnerClipRect;
        clip.Expand(overreach());
        area.ClipWithFull(clip);
    }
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
        const bool still_x = again->min.x == min.x && again->max.x == max.x;
        if (still_x && again->min.y == min.y && again->max.y == max.y) return true;
    }
    return false;
}

// The innermost window, from the item's own outwards, whose inside does not hold the item: the one
// to scroll (an item in a list that its scrolled window hides moves with that window, not the list).
inline ImGuiWindow* window_to_scroll(ImGuiWindow* window, const gui::ItemRecord& item) {
    for (ImGuiWindow* w = window; w != nullptr; w = outer(w)) {
        ImRect inside = w->InnerRect;
        inside.Expand(overreach());
        if (!inside.Contains(ImRect(item.min, item.max))) return w;
    }
    return nullptr;
}

// How far the window must scroll for the item to lie inside it (or start at its edge if larger).
inline ImVec2 scroll_needed(const ImGuiWindow& window, const gui::ItemRecord& item) {
    const float side = std::max(std::floor(window.WindowPadding.x * 0.5f), window.WindowBorderSize) + 1.0f;
    const ImRect inside(window.InnerRect.Min.x + side, window.InnerRect.Min.y + 1.0f, window.InnerRect.Max.x - side,
                        window.InnerRect.Max.y - window.WindowBorderSize - 1.0f);
    ImVec2 by(0.0f, 0.0f);
    if (item.min.y < inside.Min.y || item.max.y - item.min.y > inside.GetHeight()) {
        by.y = item.min.y - inside.Min.y;
    } else if (item.max.y > inside.Max.y) {
        by.y = item.max.y - inside.Max.y;
    }
    if (item.min.x < inside.Min.x || item.max.x - item.min.x > inside.GetWidth()) {
        by.x = item.min.x - inside.Min.x;
    } else if (item.max.x > inside.Max.x) {
        by.x = item.max.x - inside.Max.x;
    }
    return by;
}

}  // namespace scroll_detail

// Scrolls the windows holding the item noted under `label` in the last frame, as a user drags
// their scrollbars, until the whole item shows (items in a list inside a scrolled window: the
// outer window first, then the list). False when the last frame noted no such item or no
// scrolling brings it into view.
inline bool scroll_into_view(gui::GuiTestHarness& harness, std::string_view label, const std::function<void()>& draw) {
    for (int turn = 0; turn < 20; ++turn) {
        if (!scroll_detail::settle(harness, label, draw)) return false;
        const gui::ItemRecord* item = harness.find_item(label);
        harness.context().make_current();
        ImGuiWindow* window = ImGui::FindWindowByName(item->window.c_str());
        if (window == nullptr) return false;
        if (scroll_detail::shows(*item, scroll_detail::visible_area(window))) return true;
        ImGuiWindow* target = scroll_detail::window_to_scroll(window, *item);
        if (target == nullptr) return false;  // off the screen, not scrolled away
        const ImVec2 by = scroll_detail::scroll_needed(*target, *item);
        const ImVec2 before(target->Scroll.x, target->Scroll.y);
        if (by.y != 0.0f) ImGui::SetScrollY(target, std::clamp(before.y + by.y, 0.0f, target->ScrollMax.y));
        if (by.x != 0.0f) ImGui::SetScrollX(target, std::clamp(before.x + by.x, 0.0f, target->ScrollMax.x));
        harness.frame(draw);
        harness.context().make_current();
        if (target->Scroll.x == before.x && target->Scroll.y == before.y) return false;  // at its end
    }
    return false;
}

// Whether the item noted under `label` shows whole once it has settled, without any scrolling.
inline bool in_view(gui::GuiTestHarness& harness, std::string_view label, const std::function<void()>& draw) {
    if (!scroll_detail::settle(harness, label, draw)) return false;
    const gui::ItemRecord* item = harness.find_item(label);
    harness.context().make_current();
    const ImGuiWindow* window = ImGui::FindWindowByName(item->window.c_str());
    return window != nullptr && scroll_detail::shows(*item, scroll_detail::visible_area(window));
}

// Scrolls the item into view and clicks it, as a user would.
inline bool click_in_view(gui::GuiTestHarness& harness, std::string_view label, const std::function<void()>& draw,
                          ImGuiMouseButton button = ImGuiMouseButton_Left) {
    return scroll_into_view(harness, label, draw) && harness.click(label, draw, button);
}
