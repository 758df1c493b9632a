// The native file dialogs of the DXF drawing, the machine library, the probe import and the GIF
// recording, answered by the scripted dialogs in German: each carries its translated title, and the
// GIF save proposes a name taken from the project.
#include "tests/ui/machines/library_shell.h"

#include "i18n/translate.h"
#include "platform/os/dialogs.h"
#include "recorder/gif_save_dialog.h"
#include "ui/shell/settings_actions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The library window in German, its labels found under their Turkish source text.
struct GermanLibrary : LibraryShell {
    GermanLibrary() {
        shell.state.language = "de";
        shell.harness.context().item_log().set_label_translation(&tr);
        shell.frame();
        shell.frame();
    }
    ~GermanLibrary() { set_language("tr"); }
};

// The title asked for is the German one, not the Turkish source.
void expect_german_title(const std::string& shown, const std::string& turkish) {
    EXPECT_EQ(shown, tr(turkish));
    EXPECT_NE(shown, turkish) << "no German row for " << turkish;
    EXPECT_FALSE(shown.empty());
}

} // namespace

TEST(DialogTitlesGui, MachineLibraryAndProbeDialogsCarryTranslatedTitles) {
    GermanLibrary library;
    os::ScriptedDialogs& dialogs = library.shell.dialogs;

    ASSERT_TRUE(library.click("📂 Dosyadan Yükle"));
    ASSERT_EQ(dialogs.titles_seen.size(), 1u);
    expect_german_title(dialogs.titles_seen.back(), "Makine dosyası aç");

    ASSERT_TRUE(library.click("💾###machine_export_0"));
    ASSERT_EQ(dialogs.save_requests.size(), 1u);
    expect_german_title(dialogs.save_requests.back().title, "Makineyi dışa aktar");

    ASSERT_TRUE(library.click("✏###machine_edit_1"));
    library.shell.frame();
    ASSERT_TRUE(scroll_to(library, "📂 CAM takım kütüphanesinden prob ekle (.json)"));
    ASSERT_TRUE(library.click("📂 CAM takım kütüphanesinden prob ekle (.json)"));
    ASSERT_EQ(dialogs.titles_seen.size(), 3u);
    expect_german_title(dialogs.titles_seen.back(), "CAM takım kütüphanesini aç");
    expect_german_title(dialogs.filters_seen.back().front().name, "CAM takım kütüphanesi");
}

TEST(DialogTitlesGui, DxfAndGifDialogsCarryTitlesAndTheGifIsNamedAfterTheProject) {
    set_language("de");
    AppStateRes state;
    os::ScriptedDialogs dialogs;
    load_dxf(state, dialogs);
    ASSERT_EQ(dialogs.titles_seen.size(), 1u);
    expect_german_title(dialogs.titles_seen.back(), "DXF çizimi aç");

    // Named after the project file, else the model, else the fallback, never a fixed name.
    struct Case {
        std::optional<std::filesystem::path> project;
        std::string model;
        std::string proposed;
    };
    // The program's own words of the name follow the language; the project's and model's names stay.
    for (const Case& c : {Case{"/w/Flansch 12.vxproj", "flansch.step", "Flansch 12_Simulation.gif"},
                          Case{std::nullopt, "deckel.v2.stp", "deckel.v2_Simulation.gif"},
                          Case{std::nullopt, "", "Messung_Simulation.gif"}}) {
        state.project_path = c.project;
        state.model_name = c.model;
        dialogs.file_answers.push_back(std::filesystem::path("/tmp/anim"));
        const auto chosen = ask_gif_save_path(dialogs, state);
        ASSERT_FALSE(dialogs.save_requests.empty());
        const os::SaveRequest& request = dialogs.save_requests.back();
        EXPECT_EQ(request.suggested_name, c.proposed);
        expect_german_title(request.title, "Simülasyon kaydını GIF olarak kaydet");
        ASSERT_EQ(request.filters.size(), 1u);
        EXPECT_EQ(request.filters[0].extensions, std::vector<std::string>{"gif"});
        EXPECT_EQ(chosen, std::optional<std::filesystem::path>("/tmp/anim.gif"));  // the dialog adds the extension
    }
    set_language("tr");
}
