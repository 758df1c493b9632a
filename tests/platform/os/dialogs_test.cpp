/*
 * Checks how file filters match names and complete a missing extension, then how the scripted
 * dialogs replay prepared answers without a user. File answers form one queue that open and save
 * dialogs both consume, so the order of the calls below matters.
 */
#include "platform/os/dialogs.h"

#include <gtest/gtest.h>

using namespace os;

TEST(FileFilters, MatchExtensionsCaseInsensitivelyAndAppendTheMissingOne) {
    const FileFilter cad{"CAD", {"stl", "step", "stp", "iges", "igs"}};
    const FileFilter all{"Tümü", {"*"}};
    struct Case { const char* path; bool cad; };
    // A leading dot starts a file name, not an extension, so ".stl" has none and fails the CAD
    // filter.
    const Case cases[] = {{"a.STEP", true}, {"b.Stl", true}, {"c.igs", true}, {"d.txt", false}, {"noext", false}, {".stl", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(filter_matches(cad, c.path), c.cad);
        EXPECT_TRUE(filter_matches(all, c.path));
    }
    const std::vector<FileFilter> project = {{"Velmor Andix Projesi", {"vxproj"}}};
    EXPECT_EQ(with_default_extension("/tmp/plan", project), "/tmp/plan.vxproj");
    EXPECT_EQ(with_default_extension("/tmp/plan.VXPROJ", project), "/tmp/plan.VXPROJ");
    // An extension outside the filter is kept as part of the name, and the project's own is
    // appended after it.
    EXPECT_EQ(with_default_extension("/tmp/plan.v1", project), "/tmp/plan.v1.vxproj");
    EXPECT_EQ(with_default_extension("/tmp/x", {}), "/tmp/x");
}

TEST(ScriptedDialogs, AnswersInOrderAndCancelsWhenOutOfAnswers) {
    ScriptedDialogs dialogs;
    // A nullopt entry is a scripted cancel and still uses up its turn.
    dialogs.file_answers = {std::filesystem::path("/m/part.step"), std::nullopt, std::filesystem::path("/p/out")};
    dialogs.yes_no_answers = {true};
    EXPECT_EQ(dialogs.pick_file({{"CAD", {"step"}}}), std::filesystem::path("/m/part.step"));
    EXPECT_FALSE(dialogs.pick_file({}).has_value());
    // The third answer, "/p/out", passes through the filter's extension rule before it is
    // returned.
    EXPECT_EQ(dialogs.save_file({"plan.vxproj", {{"Velmor Andix Projesi", {"vxproj"}}}, std::nullopt}),
              std::filesystem::path("/p/out.vxproj"));
    EXPECT_FALSE(dialogs.pick_file({}).has_value());
    EXPECT_TRUE(dialogs.ask_yes_no("t", "q"));
    EXPECT_FALSE(dialogs.ask_yes_no("t", "q"));
    dialogs.show_error("Hata", "metin");
    EXPECT_EQ(dialogs.shown_errors, std::vector<std::string>{"Hata: metin"});
    EXPECT_EQ(dialogs.filters_seen.size(), 3u);
}
