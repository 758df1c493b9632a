// Number words of one NC block. Each number is written with its role ("yaklaşma noktası X"); a value
// that is not finite is never written: the first one is kept, and the block then fails with a
// blocking text that names the role and, when the block knows it, the point.
//
// Failure texts: "{role} sonlu bir sayı değil ({value}) — NC kodu yazılamaz.", with "Nokta {n}: "
// in front when the point is known. A program writer that calls a block without a point number
// puts the point in front itself with `point_failure_text`.
#pragma once
#include "basics/result.h"
#include "basics/vec3.h"
#include "machine/machine.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// "Nokta {n}: {text}".
[[nodiscard]] std::string point_failure_text(std::uint64_t point_number, std::string_view text);

class BlockNumbers {
public:
    explicit BlockNumbers(const Machine* machine);
    explicit BlockNumbers(ControlKind control);

    // A number inside an expression or an assignment (`fmt_nc_number`).
    [[nodiscard]] std::string value(float number, std::string_view role);
    // A number after an address letter (`fmt_nc_address_number`: Fanuc words carry a point).
    [[nodiscard]] std::string address(float number, std::string_view role);
    // The three coordinates as address numbers, with the roles "{role} X", "{role} Y", "{role} Z".
    [[nodiscard]] std::array<std::string, 3> address(Vec3 position, std::string_view role);

    // Success when every number was finite; otherwise the text of the first that was not.
    [[nodiscard]] Result<void> outcome(std::optional<std::uint64_t> point_number = std::nullopt) const;

private:
    // `axis`, when given, follows the role in the failure text: "{role} {axis}".
    std::string checked(Result<std::string> text, float number, std::string_view role, std::string_view axis = {});

    ControlKind control_;
    std::optional<std::string> failure_;
};
