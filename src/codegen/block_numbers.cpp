/*
 * Formats the number words of one NC block and remembers the first that failed. The value and
 * address methods pass each formatter result through `checked`, which gives an empty string on
 * failure, so a block can be put together without testing each word. `outcome` must therefore be
 * asked before that text is used. A failure is not cleared again, so an object should serve a
 * single block.
 */
#include "codegen/block_numbers.h"

#include "nc_lang/nc_number.h"
#include "nc_lang/nc_words.h"

#include <fmt/format.h>

std::string point_failure_text(std::uint64_t point_number, std::string_view text) {
    return fmt::format("Nokta {}: {}", point_number, text);
}

BlockNumbers::BlockNumbers(const Machine* machine) : control_(nc_dialect(machine)) {}

BlockNumbers::BlockNumbers(ControlKind control) : control_(control) {}

std::string BlockNumbers::checked(Result<std::string> text, float number, std::string_view role,
                                  std::string_view axis) {
    if (text) return std::move(*text);
    // A later failure leaves the first text in place.
    if (failure_) return {};
    failure_ = non_finite_number_text(axis.empty() ? std::string(role) : fmt::format("{} {}", role, axis), number);
    return {};
}

std::string BlockNumbers::value(float number, std::string_view role) {
    return checked(fmt_nc_number(number), number, role);
}

std::string BlockNumbers::address(float number, std::string_view role) {
    return checked(fmt_nc_address_number(control_, number), number, role);
}

// Braced initialisers run left to right, so when several coordinates fail, X is reported before Y
// and Y before Z.
std::array<std::string, 3> BlockNumbers::address(Vec3 position, std::string_view role) {
    // The role of each coordinate is only put together for the text of a number that fails.
    return {checked(fmt_nc_address_number(control_, position.x), position.x, role, "X"),
            checked(fmt_nc_address_number(control_, position.y), position.y, role, "Y"),
            checked(fmt_nc_address_number(control_, position.z), position.z, role, "Z")};
}

Result<void> BlockNumbers::outcome(std::optional<std::uint64_t> point_number) const {
    if (!failure_) return {};
    if (point_number) return fail(point_failure_text(*point_number, *failure_));
    return fail(*failure_);
}
