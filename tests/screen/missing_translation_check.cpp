// Linked into a screen test program, this turns the program's missing-translation report into a
// failure when the run is an English or German one (VX_LANGUAGE set): every Turkish text the windows
// showed without a row fails the run and is named.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

class MissingTranslationCheck : public testing::Environment {
public:
    void SetUp() override {
        const char* language = std::getenv("VX_LANGUAGE");
        if (language == nullptr || std::string(language) == "tr") return;
        path_ = std::filesystem::temp_directory_path() / ("vx_missing_texts_" + std::to_string(::getpid()) + ".txt");
        std::filesystem::remove(path_);
        ::setenv("VX_I18N_MISSING", path_.c_str(), 1);
    }
    void TearDown() override {
        if (path_.empty()) return;
        std::ifstream in(path_);
        std::stringstream missing;
        missing << in.rdbuf();
        std::filesystem::remove(path_);
        EXPECT_TRUE(missing.str().empty()) << "texts shown without a translation:\n" << missing.str();
    }

private:
    std::filesystem::path path_;
};

[[maybe_unused]] testing::Environment* const check = testing::AddGlobalTestEnvironment(new MissingTranslationCheck);

} // namespace
