// The contact-angle list: one table of typed texts and what each gives, angles or the refusal.
#include "plan_ops/contact_angles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    std::string text;
    std::vector<float> angles;  // expected when `error` is empty
    std::string error;
};

const std::string kTooFew = "En az 3 açı gerekir (çember için 3 dokunuş).";
const std::string kTwice = "Aynı açı iki kez var (360° farkı da aynı yerdir).";

}  // namespace

TEST(ContactAngles, TextsGiveTheTypedAnglesOrTheRefusal) {
    const std::vector<Case> cases = {
        // Kept as typed: not reduced, not sorted.
        {"45, 135, -90", {45, 135, -90}, ""},
        {"0 120 240", {0, 120, 240}, ""},
        {"0;120;240", {0, 120, 240}, ""},
        {"0°, 120°, 240°°", {0, 120, 240}, ""},
        {"  10\t100\n200  ", {10, 100, 200}, ""},
        {"0\u00A090\u3000180", {0, 90, 180}, ""},  // no-break and ideographic spaces separate too
        {"+30, 1.5e2, 270.", {30, 150, 270}, ""},
        {"-720, 90, 500.5", {-720, 90, 500.5f}, ""},
        {"0, 60", {}, kTooFew},
        {"", {}, kTooFew},
        {" ,; ", {}, kTooFew},
        {"10, 370, 200", {}, kTwice},
        {"0, 359.8, 180", {}, kTwice},  // through the wrap-around gap of 0.2
        {"0, 3, 180", {}, "İki temas birbirine çok yakın (3.0°) — en az 5° ayırın."},
        {"0, 20, 40", {}, "Temaslar 40°'lik dar bir yayda — çember güvenilir hesaplanamaz, en az 60° yayın."},
        {"0, 59.6, 30", {}, "Temaslar 60°'lik dar bir yayda — çember güvenilir hesaplanamaz, en az 60° yayın."},
        {"0, abc, 90", {}, "'abc' sayı değil"},
        {"0, 12x°, 90", {}, "'12x' sayı değil"},
        {"0 90 +-5", {}, "'+-5' sayı değil"},
        {"0, inf, 90", {}, "'inf' geçerli bir açı değil"},
        {"0, -NaN, 90", {}, "'-NaN' geçerli bir açı değil"},
        {"0, 1e39, 90", {}, "'1e39' geçerli bir açı değil"},
        // The first bad token decides.
        {"abc inf", {}, "'abc' sayı değil"},
        // A comma between digits is a decimal comma, never two angles.
        {"0,5 90 180", {}, "'0,5': ondalık ayırıcı olarak nokta kullanın (örn. 22.5); açıları ayırırken virgülden sonra boşluk bırakın."},
        {"0, 22,5, 180", {}, "'22,5': ondalık ayırıcı olarak nokta kullanın (örn. 22.5); açıları ayırırken virgülden sonra boşluk bırakın."},
        {"0,120,240", {}, "'0,120': ondalık ayırıcı olarak nokta kullanın (örn. 22.5); açıları ayırırken virgülden sonra boşluk bırakın."},
        {"0°,120°,240°", {0, 120, 240}, ""},  // a degree sign ends the number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Result<std::vector<float>> parsed = parse_contact_angles(c.text);
        if (c.error.empty()) {
            ASSERT_TRUE(parsed) << parsed.error();
            EXPECT_EQ(*parsed, c.angles);
        } else {
            ASSERT_FALSE(parsed);
            EXPECT_EQ(parsed.error(), c.error);
        }
    }
}
