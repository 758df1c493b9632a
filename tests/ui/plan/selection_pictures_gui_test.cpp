// The selection card's kind pictures against the branch wizard's purpose pictures: a branch's card
// draws the very picture of its purpose card, and the three purposes differ.
#include "platform/gui/color32.h"
#include "platform/gui/gui_test_harness.h"
#include "ui/plan/purpose_icons.h"
#include "ui/plan/selection_panel.h"
#include "ui/shell/widgets.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace {

struct Drawn {
    ImVec2 pos;
    ImU32 col;
};

// What paint_kind_icon(key) adds to the window's painter, and the purpose picture painted alone
// around the same centre in the same colours.
struct Pictures {
    std::vector<Drawn> card;
    std::vector<Drawn> purpose;
};

std::vector<Drawn> vertices(const ImDrawList& list, int from) {
    std::vector<Drawn> out;
    for (int i = from; i < list.VtxBuffer.Size; ++i) out.push_back({list.VtxBuffer[i].pos, list.VtxBuffer[i].col});
    return out;
}

Pictures draw_both(const char* key, const char* purpose) {
    gui::GuiTestHarness harness;
    Pictures pictures;
    harness.frame([&] {
        // A window large enough from its first frame on: text outside its clip rectangle is left out.
        ImGui::SetNextWindowPos({20.0f, 20.0f});
        ImGui::SetNextWindowSize({300.0f, 200.0f});
        ImGui::Begin("pictures");
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImDrawList& painter = *ImGui::GetWindowDrawList();
        const int before = painter.VtxBuffer.Size;
        paint_kind_icon(key);
        pictures.card = vertices(painter, before);
        ImDrawList alone(ImGui::GetDrawListSharedData());
        alone._ResetForNewFrame();
        alone.PushClipRectFullScreen();
        paint_purpose_icon(alone, purpose, at.x + 27.0f, at.y + 23.0f, gui::to_packed(current_accent_color()),
                           weak_text_color());
        pictures.purpose = vertices(alone, 0);
        ImGui::End();
    });
    return pictures;
}

bool same(const std::vector<Drawn>& a, const std::vector<Drawn>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].col != b[i].col || std::abs(a[i].pos.x - b[i].pos.x) > 1e-3f || std::abs(a[i].pos.y - b[i].pos.y) > 1e-3f) {
            return false;
        }
    }
    return true;
}

}  // namespace

TEST(SelectionPictures, ABranchCardShowsItsPurposeCardsPicture) {
    const struct {
        const char* key;
        const char* purpose;
    } cases[] = {{"branch_wcs", "wcs"}, {"branch_distance", "distance"}, {"branch_measure", "measure"},
                 {"no such kind", "measure"}};
    std::vector<std::vector<Drawn>> purposes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const Pictures pictures = draw_both(c.key, c.purpose);
        ASSERT_FALSE(pictures.purpose.empty());
        ASSERT_GT(pictures.card.size(), pictures.purpose.size());  // the tile comes first
        const std::vector<Drawn> tail(pictures.card.end() - static_cast<std::ptrdiff_t>(pictures.purpose.size()),
                                      pictures.card.end());
        EXPECT_TRUE(same(tail, pictures.purpose));
        // All of the picture lies on its tile (drawn first): nothing of it is cut at the tile's edge.
        ImVec2 tile_min{1e9f, 1e9f}, tile_max{-1e9f, -1e9f};
        for (std::size_t i = 0; i < pictures.card.size() - pictures.purpose.size(); ++i) {
            tile_min = {std::min(tile_min.x, pictures.card[i].pos.x), std::min(tile_min.y, pictures.card[i].pos.y)};
            tile_max = {std::max(tile_max.x, pictures.card[i].pos.x), std::max(tile_max.y, pictures.card[i].pos.y)};
        }
        for (const Drawn& d : tail) {
            EXPECT_TRUE(d.pos.x >= tile_min.x - 1.0f && d.pos.x <= tile_max.x + 1.0f && d.pos.y >= tile_min.y - 1.0f &&
                        d.pos.y <= tile_max.y + 1.0f)
                << d.pos.x << "," << d.pos.y << " outside " << tile_min.x << "," << tile_min.y << " … " << tile_max.x
                << "," << tile_max.y;
        }
        purposes.push_back(pictures.purpose);
    }
    // Three different pictures, not one drawn three times.
    EXPECT_FALSE(same(purposes[0], purposes[1]));
    EXPECT_FALSE(same(purposes[0], purposes[2]));
    EXPECT_FALSE(same(purposes[1], purposes[2]));
}
