#include "plan_ops/contact_angles.h"

#include "plan_ops/text_input.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace {

constexpr std::string_view kDegreeSign = "\xC2\xB0";

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_number_char(char c) { return is_digit(c) || c == '.'; }

// The first comma written between two digits ("22,5"): the number around it. Such a comma was meant
// as a decimal comma or left the reader guessing, so the list is not split there.
std::optional<std::string_view> decimal_comma(std::string_view text) {
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] != ',' || !is_digit(text[i - 1]) || !is_digit(text[i + 1])) continue;
        std::size_t begin = i;
        while (begin > 0 && is_number_char(text[begin - 1])) --begin;
        std::size_t end = i + 1;
        while (end < text.size() && is_number_char(text[end])) ++end;
        return text.substr(begin, end - begin);
    }
    return std::nullopt;
}

// Tokens between white space, commas and semicolons; empty ones skipped.
std::vector<std::string_view> tokens_of(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t start = 0;
    std::size_t i = 0;
    const auto close = [&](std::size_t end) {
        if (end > start) tokens.push_back(text.substr(start, end - start));
    };
    while (i < text.size()) {
        const std::size_t space = unicode_space_at(text.substr(i));
        const std::size_t separator = space > 0 ? space : (text[i] == ',' || text[i] == ';') ? 1 : 0;
        if (separator == 0) {
            ++i;
            continue;
        }
        close(i);
        i += separator;
        start = i;
    }
    close(text.size());
    return tokens;
}

std::string_view without_degree_signs(std::string_view token) {
    while (token.ends_with(kDegreeSign)) token.remove_suffix(kDegreeSign.size());
    return token;
}

// A number in the usual syntax (sign, digits, point, exponent; the words for infinity and
// not-a-number included), or the refusal naming the token.
Result<float> angle_of(std::string_view token) {
    std::string_view digits = token;
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-' && digits[1] != '+') digits.remove_prefix(1);
    float value = 0.0f;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::invalid_argument || end != digits.data() + digits.size()) {
        return fail(fmt::format("'{}' sayı değil", token));
    }
    if (error != std::errc() || !std::isfinite(value)) return fail(fmt::format("'{}' geçerli bir açı değil", token));
    return value;
}

// The angle's place on the circle, in [0, 360).
float reduced(float angle) {
    const float r = std::fmod(angle, 360.0f);
    return r < 0.0f ? r + 360.0f : r;
}

// Refuses angles that cannot give a reliable circle: the same place twice, neighbours closer than
// 5°, or every touch on an arc narrower than 60°.
Result<void> check_spread(const std::vector<float>& angles) {
    std::vector<float> places;
    for (float a : angles) places.push_back(reduced(a));
    std::sort(places.begin(), places.end());
    float smallest_gap = places.front() + 360.0f - places.back();
    float largest_gap = smallest_gap;
    for (std::size_t i = 1; i < places.size(); ++i) {
        const float gap = places[i] - places[i - 1];
        smallest_gap = std::min(smallest_gap, gap);
        largest_gap = std::max(largest_gap, gap);
    }
    if (smallest_gap < 0.5f) return fail("Aynı açı iki kez var (360° farkı da aynı yerdir).");
    if (smallest_gap < 5.0f) {
        return fail(fmt::format("İki temas birbirine çok yakın ({:.1f}°) — en az 5° ayırın.", smallest_gap));
    }
    const float arc = 360.0f - largest_gap;
    if (arc < 60.0f) {
        return fail(fmt::format("Temaslar {:.0f}°'lik dar bir yayda — çember güvenilir hesaplanamaz, en az 60° yayın.", arc));
    }
    return {};
}

}  // namespace

Result<std::vector<float>> parse_contact_angles(std::string_view text) {
    if (const std::optional<std::string_view> comma = decimal_comma(text)) {
        return fail(fmt::format("'{}': ondalık ayırıcı olarak nokta kullanın (örn. 22.5); açıları ayırırken virgülden "
                                "sonra boşluk bırakın.",
                                *comma));
    }
    std::vector<float> angles;
    for (std::string_view token : tokens_of(text)) {
        const Result<float> angle = angle_of(without_degree_signs(token));
        if (!angle) return fail(angle.error());
        angles.push_back(*angle);
    }
    if (angles.size() < 3) return fail("En az 3 açı gerekir (çember için 3 dokunuş).");
    if (const Result<void> spread = check_spread(angles); !spread) return fail(spread.error());
    return angles;
}
