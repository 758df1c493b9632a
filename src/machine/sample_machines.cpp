/*
 * Supplies the built-in sample machines, hands out ids, and decides which machine texts are shown
 * translated. Samples are built anew on each call and copied into the user's list with a fresh id.
 * Names are stored as the program gave them and translated only for display, by comparing the
 * stored text with the texts the program itself produces. That comparison ties the two halves
 * together: changing a sample's name or maker also changes which stored texts are recognised.
 */
#include "machine/sample_machines.h"

#include "i18n/translate.h"
#include "machine/machine_kinematics.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <set>

namespace {

struct Limits {
    float rapid_mm_min = 0.0f;
    std::uint32_t max_tools = 0;
};

// Sets just these two values; travel, tool change time and tool size stay as the template left
// them.
Machine with_limits(Machine m, Limits limits) {
    m.rapid_mm_min = limits.rapid_mm_min;
    m.max_tools = limits.max_tools;
    return m;
}

// Several neighbouring parameters are plain numbers that convert into each other, so swapped
// arguments compile without an error; keep to the order speed, change time, places, length,
// diameter.
Machine with_full_limits(Machine m, Vec3 travel_min, Vec3 travel_max, float rapid_mm_min, float tool_change_s,
                         std::uint32_t max_tools, float max_tool_len, float max_tool_dia) {
    m.travel_min = travel_min;
    m.travel_max = travel_max;
    m.rapid_mm_min = rapid_mm_min;
    m.tool_change_s = tool_change_s;
    m.max_tools = max_tools;
    m.max_tool_len = max_tool_len;
    m.max_tool_dia = max_tool_dia;
    return m;
}

Machine with_cycle800_mode(Machine m, std::string mode) {
    m.cycle800_mode = std::move(mode);
    return m;
}

// The probe's place in the magazine of a Fanuc sample: the control calls tools by number only, and
// the number must lie within the sample's magazine (21 places on the smallest).
constexpr std::string_view fanuc_sample_probe_tool = "20";

Machine with_probe_tool(Machine m) {
    m.probe_tool = std::string(fanuc_sample_probe_tool);
    return m;
}

// A Siemens or Heidenhain sample calls its probe by name, as their tool tables hold it.
constexpr std::string_view named_sample_probe_tool = "Probe";

Machine with_named_probe_tool(Machine m) {
    m.probe_tool = std::string(named_sample_probe_tool);
    return m;
}

} // namespace

// Each entry reads from the inside out: the named machine first, then its limits, then the cycle
// mode where there is one, and the probe last. The "AC" given with "3axis" has no effect, as that
// kinematics gets no rotary axes. The ids are left at 0 here and are assigned when a sample is
// added to a list.
std::vector<Machine> sample_machines() {
    return {
        with_probe_tool(with_full_limits(
            sample_machine("Fanuc 3 eksen dik işleme", "Genel", "Fanuc 0i-MF", "fanuc", "3axis", "AC"),
            {-400.0f, -250.0f, -450.0f}, {400.0f, 250.0f, 0.0f}, 36000.0f, 2.5f, 24, 300.0f, 80.0f)),
        with_probe_tool(with_full_limits(
            sample_machine("Fanuc Robodrill alpha-D21MiB5", "Fanuc", "Fanuc 31i-B5", "fanuc", "3axis", "AC"),
            {-250.0f, -200.0f, -330.0f}, {250.0f, 200.0f, 0.0f}, 54000.0f, 1.6f, 21, 250.0f, 80.0f)),
        with_probe_tool(with_limits(
            sample_machine("Fanuc 4 eksen (A tabla)", "Genel", "Fanuc 0i-MF", "fanuc", "4axis_a", "AC"),
            {36000.0f, 24})),
        with_named_probe_tool(with_limits(sample_machine("Siemens 840D 3 eksen", "Genel", "Sinumerik 840D sl", "siemens", "3axis", "AC"),
                    {40000.0f, 30})),
        with_named_probe_tool(with_cycle800_mode(with_limits(sample_machine("Siemens 840D 5 eksen kafa-tabla (BC)", "Genel",
                                                      "Sinumerik 840D sl", "siemens", "5axis_ht", "BC"),
                                       {40000.0f, 0}),
                           "57")),
        with_named_probe_tool(with_cycle800_mode(with_limits(sample_machine("Siemens 840D 5 eksen tabla-tabla (AC)", "Genel",
                                                      "Sinumerik 840D sl", "siemens", "5axis_tt", "AC"),
                                       {40000.0f, 0}),
                           "57")),
        with_named_probe_tool(with_limits(sample_machine("Heidenhain TNC 640 tabla-tabla (BC)", "Genel", "TNC 640", "heidenhain",
                                   "5axis_tt", "BC"),
                    {40000.0f, 0})),
        with_named_probe_tool(with_limits(sample_machine("Heidenhain iTNC 530 kafa-kafa (AC)", "Genel", "iTNC 530", "heidenhain",
                                   "5axis_hh", "AC"),
                    {30000.0f, 0})),
    };
}

std::uint64_t next_machine_id(const std::vector<Machine>& machines) {
    if (machines.empty()) return 0;
    const auto largest = std::max_element(machines.begin(), machines.end(),
                                          [](const Machine& a, const Machine& b) { return a.id < b.id; });
    // Normally the id is one above the largest and gaps are not filled: ids 0 and 5 give 6. Only
    // when the largest is already the highest 64-bit value would adding one wrap round to 0, which
    // may be taken.
    if (largest->id < std::numeric_limits<std::uint64_t>::max()) return largest->id + 1;
    std::set<std::uint64_t> used;
    for (const Machine& m : machines) used.insert(m.id);
    // Takes the lowest free id instead: 0, 1 and the maximum give 2. The loop ends because a list
    // in memory cannot hold every 64-bit value.
    std::uint64_t id = 0;
    while (used.contains(id)) ++id;
    return id;
}

std::string add_sample_copy(std::vector<Machine>& machines, const Machine& sample) {
    // Copied before the list grows, so `sample` may itself be an element of `machines`. The id is
    // also drawn before the copy is inserted, so the copy's old id plays no part in the choice.
    Machine copy = sample;
    copy.id = next_machine_id(machines);
    // The copy keeps the name the program gave it, so it is shown in whatever language the user
    // works in later (shown_machine_name); once the user renames it, it is the user's name.
    std::string message = fmt::format("Örnek makine eklendi: {} — değerleri kendi makinenizle doğrulayın.", copy.name);
    // Must follow the message, which still reads the name that this line moves away.
    machines.push_back(std::move(copy));
    return message;
}

// `is_given_machine_name` calls this with its own short list of control words; a name made from
// any other word is treated as the user's and stays untranslated.
std::string new_machine_name(std::string_view control_word) { return fmt::format("Yeni {} makine", control_word); }

namespace {

// " (2)", " (12)": what a loaded machine's taken name gets behind it; empty when the name has none.
std::string_view taken_name_number(std::string_view name) {
    if (!name.ends_with(')')) return {};
    const std::size_t open = name.rfind(" (");
    // A number with nothing in front of it is not a suffix, as no base name would remain.
    if (open == std::string_view::npos || open == 0) return {};
    // Leaves out the opening " (" and the closing bracket: "Torna (12)" has 10 bytes and `open` is
    // 5, so 2 bytes from position 7 give "12".
    const std::string_view digits = name.substr(open + 2, name.size() - open - 3);
    // The digit test matters because sample names end in a bracket too: "(örnek)" must remain part
    // of the base name. The view returned below includes the leading blank, so cutting it off
    // leaves the base exact.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return {};
    return name.substr(open);
}

// The match is exact, so one changed letter makes the name the user's own.
bool is_given_machine_name(std::string_view name) {
    if (name == unnamed_import_machine_name) return true;
    for (std::string_view word : {"Fanuc", "Siemens", "Heidenhain"}) {
        if (name == new_machine_name(word)) return true;
    }
    const std::vector<Machine> samples = sample_machines();
    return std::any_of(samples.begin(), samples.end(), [&](const Machine& sample) { return sample.name == name; });
}

} // namespace

std::string shown_machine_name(std::string_view name) {
    // The number is split off first because the known names do not contain it. A sample name
    // followed by " (2)" is translated without the number, which is then put back; a user's "Torna
    // (2)" comes back whole.
    const std::string_view number = taken_name_number(name);
    const std::string_view base = name.substr(0, name.size() - number.size());
    if (!is_given_machine_name(base)) return std::string(name);
    return tr(base) + std::string(number);
}

// Only the text counts, not where the machine came from: a maker typed by the user that equals a
// sample's is translated as well.
std::string shown_machine_maker(std::string_view maker) {
    const std::vector<Machine> samples = sample_machines();
    const bool given = std::any_of(samples.begin(), samples.end(), [&](const Machine& sample) { return sample.manufacturer == maker; });
    return given ? tr(maker) : std::string(maker);
}

std::string shown_machine_type(std::string_view type) {
    // The type holds a display name, as `machine_from_template` stores it, so the keys are turned
    // into display names before comparing. Free text from the user matches none and is returned as
    // written.
    for (std::string_view key : {"3axis", "4axis_a", "5axis_hh", "5axis_ht", "5axis_tt"}) {
        if (type == kinematics_display_name(key)) return tr(type);
    }
    return std::string(type);
}
