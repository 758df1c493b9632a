/*
 * Runs the GUI layer without a window and checks its context, test harness, texture registry,
 * typed memory and colour conversion. The harness tests hand over a draw callback that is run for
 * each frame; widgets reported with note_item can afterwards be found by label and clicked. Mouse,
 * key and text input is given between frames and shows its effect in the next frame drawn. The
 * registry test uses an uploader that counts into a struct outside the registry, so releases made
 * by the destructor can still be read.
 */
#include "platform/gui/gui_context.h"

#include "platform/gui/gui_test_harness.h"
#include "platform/gui/gui_text.h"

#include <gtest/gtest.h>
#include <imgui_stdlib.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The harness takes GLFW key numbers, as a window callback would deliver them, and not ImGui's own
// key names.
constexpr int glfw_key_escape = 256;
constexpr int glfw_key_left_control = 341;
constexpr int glfw_key_right_control = 345;

std::shared_ptr<const gui::GuiFonts> shared_fonts() {
    // Built on the first call and then shared by the tests of this file, so the glyphs are
    // rasterised once and not for each harness.
    static const auto fonts = std::make_shared<const gui::GuiFonts>();
    return fonts;
}

// Two buttons in a window, noted for the harness; counts the clicks of each.
struct TwoButtons {
    int saves = 0;
    int deletes = 0;
    void operator()() {
        ImGui::Begin("Araçlar");
        if (ImGui::Button(gui::gui_text("💾 Kaydet###save").c_str())) ++saves;
        // Only the label is passed, so the call comes straight after the button, while that is
        // still ImGui's last item. The label is noted as written, without gui_text, and tests
        // search for it in that form.
        gui::note_item("💾 Kaydet###save");
        if (ImGui::Button(gui::gui_text("🗑 Sil").c_str())) ++deletes;
        gui::note_item("🗑 Sil");
        ImGui::End();
    }
};

} // namespace

TEST(GuiContext, IsFoundFromImGuiAndWritesNoSettingsFile) {
    gui::GuiTestHarness harness(shared_fonts());
    EXPECT_EQ(gui::current_context(), &harness.context());
    const ImGuiIO& io = ImGui::GetIO();
    EXPECT_EQ(io.IniFilename, nullptr);
    EXPECT_EQ(io.LogFilename, nullptr);
    EXPECT_EQ(io.FontDefault, harness.context().fonts().default_font());
    harness.frame([] {
        ImGui::Begin("Ayarlar");
        // Text without any font scope uses the 12.5 default.
        EXPECT_FLOAT_EQ(ImGui::GetFontSize(), 12.5f);
        ImGui::End();
    });
    const auto window = harness.find_window("Ayarlar");
    ASSERT_TRUE(window.has_value());
    EXPECT_GT(window->max.x, window->min.x);
    EXPECT_FALSE(harness.find_window("Yok").has_value());
}

TEST(GuiTestHarness, ClicksTheButtonFoundByItsLabelInTheReleaseFrame) {
    gui::GuiTestHarness harness(shared_fonts());
    TwoButtons gui_code;
    const auto draw = [&] { gui_code(); };
    EXPECT_FALSE(harness.click("💾 Kaydet", draw)) << "nothing is noted before the first frame";
    harness.frame(draw);

    const gui::ItemRecord* save = harness.find_item("💾 Kaydet");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->window, "Araçlar");
    // An item is found by its visible part or by its full label with the ### id, and both lead to
    // the same record. A fragment such as "Kaydet" without the emoji does not match.
    EXPECT_EQ(harness.find_item("💾 Kaydet###save"), save);
    EXPECT_EQ(harness.find_item("Kaydet"), nullptr);

    const int frames_before = harness.frame_count();
    ASSERT_TRUE(harness.click("🗑 Sil", draw));
    // A click takes three frames: one to move the pointer, one for the press and one for the
    // release. The steps are repeated by hand below.
    EXPECT_EQ(harness.frame_count(), frames_before + 3);
    EXPECT_EQ(gui_code.deletes, 1);
    EXPECT_EQ(gui_code.saves, 0);

    // The pointer gets a frame of its own first, so the button is already hovered when the press
    // arrives.
    harness.move_mouse(harness.find_item("💾 Kaydet")->centre());
    harness.frame(draw);
    harness.mouse_button(ImGuiMouseButton_Left, true);
    harness.frame(draw);
    EXPECT_EQ(gui_code.saves, 0) << "a button reports its click on release";
    harness.mouse_button(ImGuiMouseButton_Left, false);
    harness.frame(draw);
    EXPECT_EQ(gui_code.saves, 1);

    // Pressed on the button but released elsewhere is no click.
    harness.mouse_button(ImGuiMouseButton_Left, true);
    harness.frame(draw);
    harness.move_mouse(ImVec2(1200, 700));
    harness.frame(draw);
    harness.mouse_button(ImGuiMouseButton_Left, false);
    harness.frame(draw);
    EXPECT_EQ(gui_code.saves, 1);
}

TEST(GuiTestHarness, KeysAndTypedTextReachImGuiAsFromTheWindow) {
    gui::GuiTestHarness harness(shared_fonts());
    int escapes = 0;
    bool ctrl = false;
    std::string field;
    const auto draw = [&] {
        // The false turns key repeat off, so a key held over several frames counts once.
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) ++escapes;
        ctrl = ImGui::GetIO().KeyCtrl;
        ImGui::Begin("Palet");
        ImGui::InputTextWithHint("##search", "ara", &field);
        gui::note_item("##search");
        ImGui::End();
    };
    harness.frame(draw);
    // ImGui gives typed characters to the active input field, so the field has to be clicked
    // before any text is sent.
    ASSERT_TRUE(harness.click("##search", draw));
    harness.type_text("Ölçü ğış");
    harness.frame(draw);
    EXPECT_EQ(field, "Ölçü ğış");
    EXPECT_TRUE(ImGui::GetIO().WantTextInput);

    harness.tap_key(glfw_key_escape, draw);
    // Further frames without a new press must leave the count at one.
    harness.frames(3, draw);
    EXPECT_EQ(escapes, 1);

    harness.key(glfw_key_right_control, true);
    harness.frame(draw);
    EXPECT_TRUE(ctrl);
    // Right goes up and left goes down before the same frame, so one control key is still held and
    // KeyCtrl stays true. It turns false only when both are up.
    harness.key(glfw_key_right_control, false);
    harness.key(glfw_key_left_control, true);
    harness.frame(draw);
    EXPECT_TRUE(ctrl);
    harness.key(glfw_key_left_control, false);
    harness.frame(draw);
    EXPECT_FALSE(ctrl);
}

TEST(GuiTestHarness, PointerCanBeUnknownAndWheelLastsOneFrame) {
    gui::GuiTestHarness harness(shared_fonts());
    bool known = true;
    float wheel = 0.0f;
    // Both values are read inside the frame, because ImGui clears the wheel when the frame ends
    // and a later read would give zero.
    const auto draw = [&] {
        known = ImGui::IsMousePosValid();
        wheel = ImGui::GetIO().MouseWheel;
    };
    // No position has been given yet, so ImGui must report an invalid one instead of hovering
    // whatever lies at the origin.
    harness.frame(draw);
    EXPECT_FALSE(known);
    harness.move_mouse(ImVec2(10, 10));
    harness.wheel(-2.0f);
    harness.frame(draw);
    EXPECT_TRUE(known);
    EXPECT_FLOAT_EQ(wheel, -2.0f);
    harness.frame(draw);
    EXPECT_FLOAT_EQ(wheel, 0.0f);
    harness.mouse_leaves();
    harness.frame(draw);
    EXPECT_FALSE(known);
}

TEST(GuiContext, ItemsAreNotedOnlyWhileRecording) {
    gui::GuiContext context(std::make_unique<gui::HeadlessTextureUploader>(), shared_fonts());
    ImGuiIO& io = ImGui::GetIO();
    // The frame is driven by hand here, and ImGui asserts in NewFrame that the display size is
    // valid.
    io.DisplaySize = ImVec2(800, 600);
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImGui::Button("Tamam");
    gui::note_item("Tamam");
    ImGui::Render();
    // Closing the frame is what would make noted items visible in last_frame, so an empty result
    // means that note_item recorded nothing.
    context.item_log().end_frame();
    EXPECT_TRUE(context.item_log().last_frame().empty());
}

namespace {

// Counts uploads and releases in a place that outlives the registry.
struct UploadCounts {
    int uploads = 0;
    int releases = 0;
    std::vector<std::size_t> sizes;
};

class CountingUploader final : public gui::TextureUploader {
public:
    // Keeps a reference, so the counts must outlive the registry that owns this uploader.
    explicit CountingUploader(UploadCounts& counts) : counts_(counts) {}
    ImTextureID upload_rgba8(std::span<const std::uint8_t> rgba, int, int) override {
        counts_.sizes.push_back(rgba.size());
        // Counting up before the cast makes the first id 1, so no texture gets the null id and a
        // replacement can be told from its predecessor.
        return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(++counts_.uploads));
    }
    void release(ImTextureID) override { ++counts_.releases; }

private:
    UploadCounts& counts_;
};

} // namespace

TEST(TextureRegistry, KeepsTexturesByNameAndReleasesWhatItReplaces) {
    UploadCounts counts;
    {
        // The inner scope destroys the registry before the final check, while counts lives on.
        gui::TextureRegistry registry(std::make_unique<CountingUploader>(counts));
        // Four columns, three rows and four bytes per pixel make 48 bytes.
        const std::vector<std::uint8_t> logo(4 * 3 * 4, 200);
        const auto first = registry.register_rgba8("velmorandix_splash_logo", logo, 4, 3);
        ASSERT_TRUE(first.has_value());
        const auto found = registry.find("velmorandix_splash_logo");
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->id, first->id);
        EXPECT_EQ(found->width, 4);
        EXPECT_EQ(found->height, 3);
        EXPECT_FALSE(registry.find("velmorandix_app_icon").has_value());

        const std::vector<std::uint8_t> icon(2 * 2 * 4, 255);
        // Registering a name again uploads the new pixels and releases the old texture, so the id
        // changes and one release is counted.
        const auto replaced = registry.register_rgba8("velmorandix_splash_logo", icon, 2, 2);
        ASSERT_TRUE(replaced.has_value());
        EXPECT_NE(replaced->id, first->id);
        EXPECT_EQ(counts.releases, 1);
        EXPECT_EQ(registry.find("velmorandix_splash_logo")->width, 2);

        struct Bad {
            const char* name;
            std::size_t bytes;
            int width, height;
        };
        // A 2 by 2 image needs 16 bytes, so 15 and 17 miss by one. With zero width the byte count
        // of 0 does fit, so the size itself has to be rejected.
        const Bad bad[] = {{"too few bytes", 15, 2, 2}, {"too many bytes", 17, 2, 2}, {"zero width", 0, 0, 2},
                           {"negative height", 8, 2, -1}};
        for (const Bad& b : bad) {
            SCOPED_TRACE(b.name);
            const std::vector<std::uint8_t> pixels(b.bytes, 1);
            EXPECT_FALSE(registry.register_rgba8("velmorandix_splash_logo", pixels, b.width, b.height).has_value());
            // A refused call must leave the texture registered before under that name untouched.
            EXPECT_EQ(registry.find("velmorandix_splash_logo")->id, replaced->id);
        }
        // The four bad calls never reached the uploader: only the 48 and 16 byte images did.
        EXPECT_EQ(counts.uploads, 2);
        EXPECT_EQ(counts.sizes, (std::vector<std::size_t>{48, 16}));

        ASSERT_TRUE(registry.register_rgba8("velmorandix_app_icon", icon, 2, 2).has_value());
        EXPECT_TRUE(registry.remove("velmorandix_app_icon"));
        EXPECT_FALSE(registry.remove("velmorandix_app_icon"));
        EXPECT_EQ(counts.releases, 2);
    }
    // Three uploads were made. One was released on replacement, one by remove, and the last by the
    // destructor.
    EXPECT_EQ(counts.releases, counts.uploads) << "the registry releases what it still holds";
}

TEST(GuiMemory, KeepsTypedValuesUnderFixedKeys) {
    gui::GuiMemory memory;
    const gui::Color32 accent{13, 107, 217, 255};
    memory.set(gui::MemoryKey{"accent_color"}, accent);
    // The name and both numbers together form the key, so these three widths do not overwrite each
    // other.
    memory.set(gui::MemoryKey{"group_width", 1, 0}, 120.5f);
    memory.set(gui::MemoryKey{"group_width", 1, 1}, 64.0f);
    memory.set(gui::MemoryKey{"group_width", 2, 0}, 80.0f);
    memory.set(gui::MemoryKey{"pending_press"}, true);

    EXPECT_EQ(memory.get<gui::Color32>({"accent_color"}), accent);
    EXPECT_EQ(memory.get<float>({"group_width", 1, 0}), 120.5f);
    EXPECT_EQ(memory.get<float>({"group_width", 1, 1}), 64.0f);
    EXPECT_EQ(memory.get<float>({"group_width", 2, 0}), 80.0f);
    EXPECT_EQ(memory.get<bool>({"pending_press"}), true);
    EXPECT_FALSE(memory.get<float>({"group_width", 2, 1}).has_value());
    EXPECT_FALSE(memory.get<bool>({"accent_color"}).has_value()) << "stored as another type";

    // Storing under an existing key replaces the value together with its type, so the colour is
    // gone and no second entry appears.
    memory.set(gui::MemoryKey{"accent_color"}, false);
    EXPECT_FALSE(memory.get<gui::Color32>({"accent_color"}).has_value());
    memory.remove({"pending_press"});
    EXPECT_FALSE(memory.get<bool>({"pending_press"}).has_value());
    // Five keys were stored, the overwrite added none and one was removed, which leaves four.
    EXPECT_EQ(memory.size(), 4u);
}

TEST(Color32, StraightFromPremultiplied) {
    struct Case {
        gui::Color32 premultiplied, straight;
    };
    // Each channel is multiplied by 255 and divided by alpha, then rounded: 196 at alpha 204 gives
    // 245, and 50 at alpha 100 gives 127.5, so 128. Zero alpha has no defined colour and yields
    // zeros, whatever the channels hold.
    const Case cases[] = {
        {{196, 196, 201, 204}, {245, 245, 251, 204}},
        {{245, 245, 251, 255}, {245, 245, 251, 255}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{10, 20, 30, 0}, {0, 0, 0, 0}},
        {{200, 100, 50, 100}, {255, 255, 128, 100}},  // out-of-range channels clamp
    };
    for (const Case& c : cases) {
        // The conversion to int makes the channels print as numbers and not as characters.
        SCOPED_TRACE(testing::Message() << int{c.premultiplied.r} << "," << int{c.premultiplied.a});
        EXPECT_EQ(gui::straight_from_premultiplied(c.premultiplied), c.straight);
    }
    // Four different values, so any two swapped channels would show.
    EXPECT_EQ(gui::to_packed({0x11, 0x22, 0x33, 0x44}), IM_COL32(0x11, 0x22, 0x33, 0x44));
}
