#include "codegen/block_numbers.h"

#include "nc_lang/nc_number.h"
#include "nc_lang/nc_words.h"

#include <fmt/format.h>

std::string point_failure_text(std::uint64_t point_number, std::string_view text) {
    return fmt::format("Nokta {}: {}", point_number, text);
}

BlockNumbers::BlockNumbers(const Machine* machine) : control_(nc_dialect(machine)) {}

BlockNumbers::BlockNumbers(ControlKind control) : control_(control) {}

std::string BlockNumbers::checked(Result<std::string> text, float number, std::string_view role) {
    if (text) return std::move(*text);
    if (!failure_) failure_ = non_finite_number_text(role, number);
    return {};
}

std::string BlockNumbers::value(float number, std::string_view role) {
    return checked(fmt_nc_number(number), number, role);
}

std::string BlockNumbers::address(float number, std::string_view role) {
    return checked(fmt_nc_address_number(control_, number), number, role);
}

std::array<std::string, 3> BlockNumbers::address(Vec3 position, std::string_view role) {
    return {address(position.x, fmt::format("{} X", role)), address(position.y, fmt::format("{} Y", role)),
            address(position.z, fmt::format("{} Z", role))};
}

Result<void> BlockNumbers::outcome(std::optional<std::uint64_t> point_number) const {
    if (!failure_) return {};
    if (point_number) return fail(point_failure_text(*point_number, *failure_));
    return fail(*failure_);
}
