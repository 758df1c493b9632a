/*
 * Lower-cases the text, walks the keyword table in order and takes the control of the first
 * keyword that stands as a word, or Siemens when none does. The machine is then built from that
 * control's defaults, and the values the reader found are laid over it. The outcome of the search
 * also decides whether the result carries a recognition note or an extra warning.
 */
#include "library/control_detection.h"

#include "library/library_text.h"
#include "machine/control_conversion.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace {

struct KeywordGroup {
    std::string_view control_key;
    std::string_view display_name;
    std::array<std::string_view, 4> keywords;  // empty entries end the list
};

// Order decides: a text naming both "siemens" and "fanuc" gives Siemens, because the earlier group
// wins wherever the words stand in the text.
constexpr std::array<KeywordGroup, 3> keyword_groups{{
    {"heidenhain", "Heidenhain", {"heidenhain", "tnc", "itnc", ""}},
    {"siemens", "Siemens", {"siemens", "840", "sinumerik", ""}},
    {"fanuc", "Fanuc", {"fanuc", "robodrill", "haas", "mazak"}},
}};

enum class CharKind { Letter, Digit, Other };

CharKind kind_of(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte >= 0x80) return CharKind::Letter;
    if (byte >= '0' && byte <= '9') return CharKind::Digit;
    return CharKind::Other;
}

// Every occurrence is tried, since an early one may sit inside a longer number: in "1840 840d" the
// first "840" follows a digit and is refused, the second lies between a blank and a letter and
// counts. The keyword must not be empty, because its first and last characters are read.
bool contains_word(std::string_view text, std::string_view keyword) {
    for (std::size_t at = text.find(keyword); at != std::string_view::npos; at = text.find(keyword, at + 1)) {
        const std::size_t end = at + keyword.size();
        const bool starts = at == 0 || kind_of(text[at - 1]) != kind_of(keyword.front());
        const bool ends = end == text.size() || kind_of(text[end]) != kind_of(keyword.back());
        if (starts && ends) return true;
    }
    return false;
}

bool has_axis_without_travel(const Machine& machine) {
    return std::any_of(machine.axes.begin(), machine.axes.end(),
                       [](const RotaryAxis& axis) { return axis.min == 0.0f && axis.max == 0.0f; });
}

std::string_view display_name_of(std::string_view control_key) {
    for (const KeywordGroup& group : keyword_groups) {
        if (group.control_key == control_key) return group.display_name;
    }
    return control_key;
}

} // namespace

DetectedControl detect_control_key(std::string_view detection_text) {
    const std::string text = ascii_lower(detection_text);
    for (const KeywordGroup& group : keyword_groups) {
        for (std::string_view keyword : group.keywords) {
            if (!keyword.empty() && contains_word(text, keyword)) {
                return {std::string(group.control_key), std::string(keyword)};
            }
        }
    }
    return {"siemens", std::nullopt};
}

CamMachineImport detect_control(CamMachineImport draft, std::string_view detection_text) {
    const DetectedControl detected = detect_control_key(detection_text);
    // Refers into `draft`, which stays valid below: only the warnings and corrections are moved
    // out of it, not the machine.
    const Machine& read = draft.machine;
    // Must come before the copies. Fields not copied below keep the defaults of the detected
    // control, so a new field that a reader fills has to be added to this list or its value is
    // lost.
    Machine machine = machine_for_control(detected.control_key);
    machine.name = read.name;
    machine.manufacturer = read.manufacturer;
    machine.machine_type = read.machine_type;
    machine.control_model = read.control_model;
    machine.kinematics = read.kinematics;
    machine.axes = read.axes;
    machine.travel_min = read.travel_min;
    machine.travel_max = read.travel_max;
    machine.rapid_mm_min = read.rapid_mm_min;
    machine.tool_change_s = read.tool_change_s;
    machine.max_tools = read.max_tools;
    machine.max_tool_len = read.max_tool_len;
    machine.max_tool_dia = read.max_tool_dia;

    CamMachineImport result;
    result.warnings = std::move(draft.warnings);
    result.corrections = std::move(draft.corrections);
    // Without a keyword `control_note` stays empty and the assumed control is reported as a
    // warning instead.
    if (detected.keyword) {
        result.control_note = fmt::format("Kontrol ünitesi '{}' sözcüğünden {} olarak tanındı.", *detected.keyword,
                                          display_name_of(detected.control_key));
    } else {
        result.warnings.emplace_back("Kontrol ünitesi dosyadan anlaşılamadı — Siemens varsayıldı, kontrol edin");
    }
    result.warnings.emplace_back(
        "Prob takım no, prob aç/kapa M-kodları ve güvenli/park pozisyonu dosyada yok — doldurun");
    if (machine.control_unit == "fanuc") {
        result.warnings.emplace_back("Fanuc takım ofset tipi (A/B/C) dosyada yok — kontrol edin");
    }
    if (has_axis_without_travel(machine)) {
        result.warnings.emplace_back("Bazı döner eksenlerin kursu dosyada yok — sınırsız kabul edildi");
    }
    result.machine = std::move(machine);
    return result;
}
