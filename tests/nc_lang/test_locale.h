// Runs a test under a named locale, both the C library's (printf, strtod, toupper) and the C++
// global one (streams), and restores "C" afterwards. Locales the system lacks are taken from the
// build tree's compiled copies (VX_TEST_LOCALE_DIR) through LOCPATH.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <memory>
#include <stdexcept>
#include <string>

class ScopedLocale {
public:
    explicit ScopedLocale(const std::string& name) {
        active_ = std::setlocale(LC_ALL, name.c_str()) != nullptr;
#ifdef VX_TEST_LOCALE_DIR
        if (!active_) {
            ::setenv("LOCPATH", VX_TEST_LOCALE_DIR, 1);
            active_ = std::setlocale(LC_ALL, name.c_str()) != nullptr;
        }
#endif
        if (!active_) return;
        try {
            std::locale::global(std::locale(name));
        } catch (const std::runtime_error&) {
            active_ = false;
        }
    }
    ~ScopedLocale() {
        std::setlocale(LC_ALL, "C");
        std::locale::global(std::locale::classic());
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    [[nodiscard]] bool active() const { return active_; }

private:
    bool active_ = false;
};

// The locales every number and comment test runs under.
inline const char* const test_locale_names[] = {"C", "de_DE.UTF-8", "tr_TR.UTF-8"};

// A fixture parameterised by locale name; skips when the locale cannot be had.
class UnderLocale : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        locale_ = std::make_unique<ScopedLocale>(GetParam());
        if (!locale_->active()) GTEST_SKIP() << "locale " << GetParam() << " is not available";
        // Both locales write a decimal comma; make sure the C library really took this one.
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        ASSERT_STREQ(probe, std::string(GetParam()) == "C" ? "1.5" : "1,5");
    }
    void TearDown() override { locale_.reset(); }

private:
    std::unique_ptr<ScopedLocale> locale_;
};

// "de_DE.UTF-8" -> "de_DE_UTF_8" for test names.
inline std::string locale_test_name(const ::testing::TestParamInfo<const char*>& info) {
    std::string name = info.param;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}
