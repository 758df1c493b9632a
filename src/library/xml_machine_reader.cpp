/*
 * Turns the first machine element of an XML text into one CamMachineImport draft. The text
 * elements are read first, then one walk over the elements below splits each axis by its actuator:
 * rotary axes go straight into the machine, linear ranges are collected until X, Y and Z are all
 * known. Attribute values pass through one XmlNumbers object, which splits them into numbers and a
 * unit and keeps the first range error, so that a single bad number fails the import after the
 * walk. Kinematics and control detection come last because they work from the finished axes and
 * texts.
 */
#include "library/xml_machine_reader.h"

#include "library/cam_machine_import.h"
#include "library/library_text.h"
#include "library/xml_text.h"
#include "machine/nc_text.h"
#include "project/utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace {

// The trimmed character data of the first element of that name.
std::string element_text(const pugi::xml_node& machine, std::string_view name) {
    // A missing element gives an empty node without children, so the result is an empty string and
    // not an error. Only direct text children count; text inside nested elements is left out.
    const pugi::xml_node element = first_element_named(machine, name);
    std::string text;
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    }
    return std::string(trim_white_space(text));
}

// A character is white space when trimming leaves nothing of it, so splitting and trimming share
// one definition of white space.
bool is_white_space_at(std::string_view text, std::size_t at, std::size_t length) {
    return trim_white_space(text.substr(at, length)).empty();
}

// The pieces of `text` between runs of Unicode white space.
std::vector<std::string_view> split_white_space(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t piece_start = 0;
    bool in_piece = false;
    for (std::size_t at = 0; at < text.size();) {
        // Steps by whole UTF-8 characters, since a blank may take several bytes. The minimum of 1
        // keeps the loop moving where no sequence length is reported.
        const std::size_t length = std::max<std::size_t>(utf8_sequence_length(text.substr(at)), 1);
        const bool blank = is_white_space_at(text, at, length);
        if (blank && in_piece) pieces.push_back(text.substr(piece_start, at - piece_start));
        if (!blank && !in_piece) piece_start = at;
        in_piece = !blank;
        at += length;
    }
    // Text that ends without white space leaves its last piece open; "-500 500" would lose the 500
    // without this.
    if (in_piece) pieces.push_back(text.substr(piece_start));
    return pieces;
}

// One unit stands for the whole list: "-120 120deg" gives the values -120 and 120 with the unit
// "deg".
struct NumberList {
    std::vector<float> values;
    std::string unit;  // the letters after the numbers, lower-cased; pieces with different units join with "/"
};

constexpr std::string_view degree_sign = "\xC2\xB0";

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The number part of "120deg", "-500mm" or "90°".
std::string_view without_unit(std::string_view piece) {
    // Strips from the end only, so an exponent followed by digits survives: "1e3mm" becomes "1e3".
    // A piece made only of letters becomes empty and then counts as no number.
    while (!piece.empty()) {
        if (is_ascii_letter(piece.back())) piece.remove_suffix(1);
        else if (piece.ends_with(degree_sign)) piece.remove_suffix(degree_sign.size());
        else break;
    }
    return piece;
}

// One object serves all axes of a machine, so the error outlives the single list call and the
// caller can test it once at the end.
struct XmlNumbers {
    std::optional<std::string> error;

    // Pieces that are not numbers are skipped; a number beyond the f32 range spoils the import.
    NumberList list(const pugi::xml_node& axis, const char* attribute, bool with_units) {
        NumberList list;
        const pugi::xml_attribute value = axis.attribute(attribute);
        // True only when the attribute is absent; the caller then sees an empty list, just as for
        // an attribute without numbers.
        if (value.empty()) return list;
        for (std::string_view piece : split_white_space(value.as_string())) {
            const std::string_view number = with_units ? without_unit(piece) : piece;
            if (const std::optional<float> f = parse_f32_text(number)) {
                list.values.push_back(*f);
                // The number is a prefix of the piece, so the rest is its unit: for "90DEG" the
                // number has 2 bytes and "deg" is added.
                add_unit(list, ascii_lower(piece.substr(number.size())));
            } else if (looks_like_decimal(number) && !error) {
                error = fmt::format("sayı aralık dışında: <axis> {}=\"{}\"", attribute, value.as_string());
            }
        }
        return list;
    }

    static void add_unit(NumberList& list, const std::string& unit) {
        if (unit.empty()) return;
        // The slashes on both sides make the search compare whole units, so "in" is not found
        // inside "inch". Adding "mm" and then "deg" gives "mm/deg", which range_in_units does not
        // know and therefore rejects.
        const std::string marked = "/" + list.unit + "/";
        if (marked.find("/" + unit + "/") != std::string::npos) return;
        list.unit += list.unit.empty() ? unit : "/" + unit;
    }
};

// The letter of a rotary axis from its direction: the largest absolute component above 1e-6 (ties
// to the earlier of X, Y, Z) gives A, B or C; no such component gives C.
std::string rotary_letter(Vec3 direction) {
    const std::array<float, 3> magnitude{std::fabs(direction.x), std::fabs(direction.y), std::fabs(direction.z)};
    // Starting at index 2 with a threshold of 1e-6 makes C the answer for a zero direction. The
    // strict comparison below keeps the earlier axis on a tie: (0.7, 0.7, 0) gives A.
    std::size_t best = 2;
    float largest = 1e-6f;
    for (std::size_t i = 0; i < 3; ++i) {
        if (magnitude[i] > largest) {
            largest = magnitude[i];
            best = i;
        }
    }
    return std::string(1, static_cast<char>('A' + best));
}

// The range in mm or degrees, or none when its unit is not one we know.
std::optional<std::array<float, 2>> range_in_units(const NumberList& range, bool rotary, std::string_view axis_name,
                                                   std::vector<std::string>& corrections) {
    // A range needs exactly two numbers. With any other count it is dropped without a correction;
    // only an unknown unit is reported.
    if (range.values.size() != 2) return std::nullopt;
    float scale = 1.0f;
    if (range.unit.empty() || range.unit == "mm" || range.unit == "deg" || range.unit == degree_sign) {
        scale = 1.0f;
    } else if (!rotary && (range.unit == "in" || range.unit == "inch")) {
        // Inches count only for linear axes and radians only for rotary ones; the other way round
        // they end in the unknown-unit branch. A range of "-10in 10in" becomes -254 to 254.
        scale = 25.4f;
    } else if (rotary && range.unit == "rad") {
        scale = static_cast<float>(180.0 / 3.14159265358979323846);
    } else {
        corrections.push_back(fmt::format("'{}' ekseninin sınırlarındaki '{}' birimi tanınmadı — sınırlar alınmadı.",
                                          axis_name, range.unit));
        return std::nullopt;
    }
    return std::array<float, 2>{range.values[0] * scale, range.values[1] * scale};
}

// Builds one rotary axis from its element. The name is set before the range is read because the
// corrections about the range mention it. Without a usable range, min and max keep the values a
// new RotaryAxis has.
RotaryAxis rotary_axis(const pugi::xml_node& element, XmlNumbers& numbers, std::vector<std::string>& corrections) {
    RotaryAxis axis;
    const NumberList direction = numbers.list(element, "axis", false);
    // Any count other than three leaves the default direction in place, and the letter is then
    // derived from that.
    if (direction.values.size() == 3) axis.axis = {direction.values[0], direction.values[1], direction.values[2]};
    axis.name = rotary_letter(axis.axis);
    axis.sign = "positive";
    const pugi::xml_attribute link = element.attribute("link");
    // Only an absent link attribute means "table"; one that is present but empty gives an empty
    // attach.
    axis.attach = link.empty() ? std::string("table") : std::string(link.as_string());
    if (auto range = range_in_units(numbers.list(element, "range", true), true, axis.name, corrections)) {
        axis.min = (*range)[0];
        axis.max = (*range)[1];
        order_limits(axis.min, axis.max, axis.name, corrections);
    }
    return axis;
}

} // namespace

// The parsed document stays in this function's Result for the whole walk, because the pugixml
// nodes and the text views taken from them point into it. Everything kept in the draft is copied
// out.
Result<CamMachineImport> read_xml_machine(std::string_view text) {
    Result<std::unique_ptr<pugi::xml_document>> document = parse_xml_text(text);
    if (!document) return fail(document.error());
    const pugi::xml_node machine_element = first_element_named(**document, "machine");
    if (!machine_element) return fail("XML bir <machine> tanımı değil");

    CamMachineImport draft;
    Machine& machine = draft.machine;
    machine.manufacturer = element_text(machine_element, "vendor");
    machine.machine_type = element_text(machine_element, "model");
    machine.control_model = element_text(machine_element, "control");
    machine.name = imported_machine_name(machine.manufacturer, machine.machine_type,
                                         element_text(machine_element, "description"));

    XmlNumbers numbers;
    std::map<char, std::array<float, 2>> linear;
    // The walk covers axis elements at any depth, and a return inside the callback skips just that
    // element. Rotary axes are appended in document order.
    for_each_element(machine_element, [&](const pugi::xml_node& element) {
        if (std::string_view(element.name()) != "axis") return;
        const std::string_view actuator = element.attribute("actuator").as_string();
        if (actuator == "rotational") {
            machine.axes.push_back(rotary_axis(element, numbers, draft.corrections));
        } else if (actuator == "linear") {
            const std::string id = ascii_upper(element.attribute("id").as_string());
            // Lower-case ids are accepted through ascii_upper. Other linear axes are skipped
            // before their range is read, so a number out of range there does not fail the import.
            if (id != "X" && id != "Y" && id != "Z") return;
            auto range = range_in_units(numbers.list(element, "range", true), false, id, draft.corrections);
            if (!range) return;
            order_limits((*range)[0], (*range)[1], id, draft.corrections);
            // A repeated id replaces the earlier range, so the last usable one in the document
            // counts.
            linear[id[0]] = *range;
        }
    });
    if (numbers.error) return fail(*numbers.error);
    // Travel is set only as a whole: if one of X, Y and Z has no usable range, both corners stay
    // unset and the warning below is added.
    if (linear.size() == 3) {
        machine.travel_min = Vec3{linear['X'][0], linear['Y'][0], linear['Z'][0]};
        machine.travel_max = Vec3{linear['X'][1], linear['Y'][1], linear['Z'][1]};
    }
    machine.kinematics = kinematics_from_axes(machine.axes);

    if (!machine.travel_min) draft.warnings.emplace_back("Doğrusal eksen kursları dosyada yok");
    draft.warnings.emplace_back("Hızlı ilerleme ve magazin bilgisi eski .machine biçiminde yok");
    // Built before the draft is moved away, since machine refers into it.
    const std::string detection_text =
        fmt::format("{} {} {}", machine.control_model, machine.manufacturer, machine.machine_type);
    return detect_control(std::move(draft), detection_text);
}
