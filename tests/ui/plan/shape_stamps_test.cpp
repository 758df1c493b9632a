// The plan tree's kept tessellations: a shape or text copied from what the draw list made for it
// elsewhere must be what the draw list makes for it at the new place, to the vertex; and a kept
// branch status must follow the generation messages and the branch's name.
#include "platform/gui/gui_test_harness.h"
#include "ui/plan/shape_stamps.h"
#include "ui/plan/tree_row_texts.h"
#include "ui/shell/icons.h"
#include "ui/shell/widgets.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A detached copy of one drawing. Copying matters because the window's buffers keep growing as the
// test draws on, and growth can move them, so pointers into them would not last.
struct Drawn {
    std::vector<ImDrawVert> vertices;
    std::vector<int> indices;  // from the first vertex
};

// What `draw` adds to the window's draw list.
Drawn drawn_by(const std::function<void(ImDrawList&)>& draw) {
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    const int first_vertex = painter.VtxBuffer.Size;
    const int first_index = painter.IdxBuffer.Size;
    // ImGui writes indices counted from this value. Subtracting it makes drawings comparable
    // wherever they stand in the buffer: with a base of 40, a stored index 42 becomes 2.
    const unsigned base = painter._VtxCurrentIdx;
    draw(painter);
    Drawn d;
    d.vertices.assign(painter.VtxBuffer.Data + first_vertex, painter.VtxBuffer.Data + painter.VtxBuffer.Size);
    // Both sides become int before subtracting, so an index below the base shows as a negative
    // number instead of wrapping.
    for (int k = first_index; k < painter.IdxBuffer.Size; ++k) d.indices.push_back(int(painter.IdxBuffer.Data[k]) - int(base));
    return d;
}

// An empty fresh drawing fails, or two empty drawings would count as equal. Positions get a small
// tolerance because moving a copy rounds floats differently from tessellating in place; texture
// coordinates, colours and indices must match exactly. A failed ASSERT leaves only this helper,
// and the caller goes on with its next comparison.
void expect_same(const Drawn& copied, const Drawn& fresh, const std::string& what) {
    ASSERT_FALSE(fresh.vertices.empty()) << what;
    ASSERT_EQ(copied.vertices.size(), fresh.vertices.size()) << what;
    EXPECT_EQ(copied.indices, fresh.indices) << what;
    for (std::size_t k = 0; k < fresh.vertices.size(); ++k) {
        EXPECT_NEAR(copied.vertices[k].pos.x, fresh.vertices[k].pos.x, 1e-3f) << what << " vertex " << k;
        EXPECT_NEAR(copied.vertices[k].pos.y, fresh.vertices[k].pos.y, 1e-3f) << what << " vertex " << k;
        EXPECT_EQ(copied.vertices[k].uv.x, fresh.vertices[k].uv.x) << what;
        EXPECT_EQ(copied.vertices[k].uv.y, fresh.vertices[k].uv.y) << what;
        EXPECT_EQ(copied.vertices[k].col, fresh.vertices[k].col) << what;
    }
}

// Runs `body` inside one frame with a current window, which GetWindowDrawList and CalcTextSize
// need. The fixed size keeps the positions used below inside the clip rectangle. A failed ASSERT
// in `body` returns from that lambda only, so End still pairs with Begin.
void in_window(gui::GuiTestHarness& harness, const std::function<void()>& body) {
    harness.frame([&] {
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize({600, 400});
        ImGui::Begin("stamps");
        body();
        ImGui::End();
    });
}

}  // namespace

TEST(ShapeStamps, ACopiedShapeIsTheShapeDrawnAtItsNewPlace) {
    gui::GuiTestHarness harness;
    // The two places differ by a fraction of a pixel as well (173.35 across, 86.55 down), so a
    // copy moved by whole pixels would miss the tolerance.
    const ImVec2 first{40.25f, 30.75f};
    const ImVec2 second{213.6f, 117.3f};
    struct Case {
        const char* what;
        StampedShape shape;
        std::function<void(ImDrawList&, ImVec2)> draw;
    };
    // Each case has its own number in its key, so none can be served the shape kept for another.
    // The second key value is the colour in the first case and 0 where the lambda fixes its own
    // colours.
    const std::vector<Case> cases = {
        {"thick circle and tick", {0x7001, IM_COL32(95, 191, 122, 255)},
         [](ImDrawList& p, ImVec2 at) {
             p.AddCircle({at.x + 7.5f, at.y + 7.5f}, 6.2f, IM_COL32(95, 191, 122, 255), 0, 1.4f);
             const ImVec2 tick[3] = {{at.x + 4.5f, at.y + 7.7f}, {at.x + 6.7f, at.y + 10.1f}, {at.x + 10.7f, at.y + 5.1f}};
             p.AddPolyline(tick, 3, IM_COL32(95, 191, 122, 255), ImDrawFlags_None, 1.5f);
         }},
        {"filled and thin outlined", {0x7002, 0},
         [](ImDrawList& p, ImVec2 at) {
             p.AddCircleFilled({at.x + 6.0f, at.y + 8.0f}, 3.6f, IM_COL32(222, 56, 56, 255), 16);
             p.AddCircle({at.x + 6.0f, at.y + 8.0f}, 3.1f, IM_COL32(120, 30, 30, 255), 16, 0.8f);
         }},
        {"tool icon", {0x7003, 0}, [](ImDrawList& p, ImVec2 at) { paint_icon(p, 13, at.x + 9.0f, at.y + 10.0f, 7.5f); }},
    };
    in_window(harness, [&] {
        for (const Case& c : cases) {
            ImDrawList& painter = *ImGui::GetWindowDrawList();
            // Primes the kept shape at the first place. The callback has to draw at the very
            // position passed in, since later copies are moved relative to it.
            draw_stamped(painter, first, c.shape, [&] { c.draw(painter, first); });
            // The callback here only reports a failure: the shape is already kept, so this call
            // has to supply the vertices without asking for a drawing.
            const Drawn copied = drawn_by([&](ImDrawList& p) {
                draw_stamped(p, second, c.shape, [&] { ADD_FAILURE() << c.what << " drawn again instead of copied"; });
            });
            const Drawn fresh = drawn_by([&](ImDrawList& p) { c.draw(p, second); });
            expect_same(copied, fresh, c.what);
        }
    });
    // Another colour is another shape.
    bool drawn = false;
    // Same number as the first case but another colour, in a later frame. The callback sets a flag
    // and draws nothing, which is enough to tell a miss from a copy.
    in_window(harness, [&] {
        draw_stamped(*ImGui::GetWindowDrawList(), second, {0x7001, IM_COL32(1, 2, 3, 255)}, [&] { drawn = true; });
    });
    EXPECT_TRUE(drawn);
}

TEST(ShapeStamps, AKeptTextIsTheTextDrawnAtItsNewPlaceAndIsMadeAgainWhenItChanges) {
    gui::GuiTestHarness harness;
    TextStamp stamp;
    const ImU32 grey = IM_COL32(150, 150, 150, 255);
    in_window(harness, [&] {
        ImDrawList& painter = *ImGui::GetWindowDrawList();
        const std::string text = "-12.35  0.00  7.50";
        const ImVec2 size = ImGui::CalcTextSize(text.c_str());
        // The first draw fills the stamp, which the caller owns and passes in again each time. The
        // text lies wholly inside the window here, so it can be kept.
        draw_text_stamped(painter, {30.4f, 60.8f}, grey, text, size, stamp);
        ASSERT_TRUE(stamp.kept);
        // ImGui starts a text at whole pixels, so a copy must move by the difference of the
        // truncated positions: from x 30.4 to 101.7 that is 101 - 30 = 71, not 71.3, which would
        // fail the 1e-3 tolerance.
        for (const ImVec2 at : {ImVec2{101.7f, 140.2f}, ImVec2{55.0f, 20.0f}}) {
            const Drawn copied = drawn_by([&](ImDrawList& p) { draw_text_stamped(p, at, grey, text, size, stamp); });
            const Drawn fresh = drawn_by([&](ImDrawList& p) { p.AddText(at, grey, text.c_str()); });
            expect_same(copied, fresh, "text at " + std::to_string(at.x));
        }
        // Another text or colour is drawn afresh, and kept in its place.
        const std::string other = "Nokta 7";
        // The size belongs to the text it was measured from, so a changed text needs a new one.
        const ImVec2 other_size = ImGui::CalcTextSize(other.c_str());
        const Drawn changed = drawn_by([&](ImDrawList& p) { draw_text_stamped(p, {80.0f, 90.0f}, grey, other, other_size, stamp); });
        expect_same(changed, drawn_by([&](ImDrawList& p) { p.AddText({80.0f, 90.0f}, grey, other.c_str()); }), "renamed");
        EXPECT_EQ(stamp.text, other);
        const ImU32 red = IM_COL32(224, 90, 78, 255);
        const Drawn recoloured = drawn_by([&](ImDrawList& p) { draw_text_stamped(p, {80.0f, 90.0f}, red, other, other_size, stamp); });
        expect_same(recoloured, drawn_by([&](ImDrawList& p) { p.AddText({80.0f, 90.0f}, red, other.c_str()); }), "recoloured");
        // Cut by the clip rectangle, a text is drawn afresh: the draw list leaves out what lies outside.
        painter.PushClipRect({0, 0}, {95, 400});
        // The stamp already holds this text in this colour, so only the clip rectangle can rule
        // out a copy. Its right edge at 95 leaves 15 pixels of a text that starts at 80.
        const Drawn cut = drawn_by([&](ImDrawList& p) { draw_text_stamped(p, {80.0f, 90.0f}, red, other, other_size, stamp); });
        // Drawn before the clip rectangle is popped, so both drawings are cut alike.
        const Drawn cut_fresh = drawn_by([&](ImDrawList& p) { p.AddText({80.0f, 90.0f}, red, other.c_str()); });
        painter.PopClipRect();
        expect_same(cut, cut_fresh, "clipped");
        // Shows that the clip really dropped glyphs; otherwise a full copy would have passed the
        // comparison too.
        EXPECT_LT(cut.vertices.size(), recoloured.vertices.size());
    });
}

// The kept status of a branch row follows the generation check's error, the writer's warnings and
// the branch's name.
TEST(ShapeStamps, AKeptBranchStatusFollowsTheMessagesAndTheName) {
    // `kept` and `item` live through all steps, so each step meets what the previous one left
    // behind.
    PlanTreeTexts kept;
    TreeItem item;
    item.kind = U'g';
    item.id = 10;
    item.name = "Dal 1";
    const std::string error = "'Dal 1' dalında nokta yok";
    const std::string warning = "'Dal 1': yaklaşma mesafesi kısa";
    struct Step {
        std::optional<std::string> error;
        std::vector<std::string> warnings;
        std::string name;
        std::uint8_t status;
    };
    // The third step repeats the second to ask again with nothing changed. In the fourth the error
    // still quotes 'Dal 1' while the branch is now "Kapak", so the status falls to 0 although the
    // messages are the same. Here 2 goes with an error, 1 with a warning.
    const std::vector<Step> steps = {
        {std::nullopt, {}, "Dal 1", 0}, {error, {}, "Dal 1", 2},       {error, {}, "Dal 1", 2},
        {error, {}, "Kapak", 0},        {std::nullopt, {warning}, "Dal 1", 1}, {std::nullopt, {}, "Dal 1", 0},
    };
    for (std::size_t k = 0; k < steps.size(); ++k) {
        // The id stays 10 throughout, so the id alone cannot tell that the kept texts are out of
        // date.
        item.name = steps[k].name;
        // The messages are noted first, then the row's texts are fetched for the current name, and
        // the status is asked last from both.
        note_generation_inputs(kept, steps[k].error, steps[k].warnings);
        HeaderRowTexts& texts = header_row_texts(kept, item);
        EXPECT_EQ(header_row_status(kept, texts).status, steps[k].status) << "step " << k;
    }
}
