/*
 * Walks the field tables of a machine and stops at the first value that cannot be stored
 * faithfully. One generic function visits each field through its member pointer, and the two
 * nested lists lead back into the same function with their own tables. The place of a fault is
 * built on the way down as a text prefix, and the outermost call adds the machine's name. Faults
 * are found in table order, so only the earliest is reported.
 */
#include "machine/machine_validate.h"

#include "machine/machine_fields.h"
#include "machine/sample_machines.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>

namespace {

// Joins several lambdas into one visitor. The using line brings their call operators into one
// overload set; without it the call would be ambiguous.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

std::string allowed_list(TextRule rule) {
    std::string list;
    for (std::string_view value : allowed_values(rule)) {
        // The empty value is skipped because the closing words already say that empty is allowed;
        // values A and B give "A", "B" ya da boş.
        if (value.empty()) continue;
        if (!list.empty()) list += ", ";
        list += fmt::format("\"{}\"", value);
    }
    return list + " ya da boş";
}

std::optional<std::string> text_fault(std::string_view place, TextRule rule, const std::string& text) {
    const std::optional<TextFault> fault = check_text(rule, text);
    if (!fault) return std::nullopt;
    switch (fault->kind) {
    case TextFault::Kind::LineBreak:
        // The character is shown by its code point, since printing it would break the message
        // itself; a tab reads U+0009.
        return fmt::format("{} tek satır olmalı; satır sonu ya da kontrol karakteri (U+{:04X}) içeriyor",
                           place, static_cast<std::uint32_t>(fault->character));
    case TextFault::Kind::UnknownValue:
        return fmt::format("{} için bilinmeyen değer \"{}\" (geçerli: {})", place, text, allowed_list(rule));
    }
    return std::nullopt;
}

// Declared ahead because the list check and the record check call each other.
template <typename Record>
std::optional<std::string> first_fault(const Record& record, std::span<const RecordField<Record>> fields,
                                       std::string_view owner);

template <typename Element>
std::optional<std::string> first_list_fault(const std::vector<Element>& list,
                                            std::span<const RecordField<Element>> fields, std::string_view owner_kind) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Positions count from 1 for the reader. The second rotary axis gives the owner "2. döner
        // eksenin ", whose closing blank is needed because the field key is joined directly behind
        // it.
        const std::string owner = fmt::format("{}. {}", i + 1, owner_kind);
        if (std::optional<std::string> fault = first_fault(list[i], fields, owner)) return fault;
    }
    return std::nullopt;
}

template <typename Record>
std::optional<std::string> first_fault(const Record& record, std::span<const RecordField<Record>> fields,
                                       std::string_view owner) {
    for (const RecordField<Record>& field : fields) {
        const std::string place = fmt::format("{}'{}' alanı", owner, field.key);
        const std::string not_finite = place + " sonlu bir sayı değil";
        // The handlers must share one return type for the visit to compile, hence the spelled-out
        // ones. An exact member type wins over the final catch-all, which passes whatever is left;
        // a new member type that needs a check must get its own handler, or it is accepted
        // silently.
        std::optional<std::string> fault = std::visit(
            Overloaded{
                [&](float Record::*m) -> std::optional<std::string> {
                    if (std::isfinite(record.*m)) return std::nullopt;
                    return not_finite;
                },
                [&](Vec3 Record::*m) -> std::optional<std::string> {
                    if (is_finite(record.*m)) return std::nullopt;
                    return not_finite;
                },
                [&](std::optional<Vec3> Record::*m) -> std::optional<std::string> {
                    // An absent vector is valid; only a present one is tested.
                    if (!(record.*m) || is_finite(*(record.*m))) return std::nullopt;
                    return not_finite;
                },
                [&](std::string Record::*m) { return text_fault(place, field.rule, record.*m); },
                [&](std::vector<RotaryAxis> Record::*m) {
                    return first_list_fault(record.*m, rotary_axis_fields(), "döner eksenin ");
                },
                [&](std::vector<WcsRegisterConfig> Record::*m) {
                    return first_list_fault(record.*m, wcs_register_fields(), "WCS kaydının ");
                },
                [](auto) -> std::optional<std::string> { return std::nullopt; },
            },
            field.member);
        if (fault) return fault;
    }
    return std::nullopt;
}

} // namespace

Result<void> validate_machine(const Machine& machine) {
    // The owner is empty at the top level, so the machine's own fields are named without a prefix.
    const std::optional<std::string> fault = first_fault(machine, machine_fields(), "");
    if (!fault) return {};
    return fail(fmt::format("Makine '{}': {}.", shown_machine_name(machine.name), *fault));
}
