/*
 * Turns the JSON text into a machine draft in a fixed series of steps. The kinematic tree is
 * flattened to a list in which each part keeps its chain of carriers, and axes, rotaries and tool
 * limits are read from that list. The controller section then adjusts the rotaries, limits are put
 * in order, and the kinematics key is worked out from the finished axes. One NumberReader goes
 * through the float reads and remembers the first out-of-range number, so it is checked after the
 * last of them. The entries hold pointers into the parsed document, which must outlive them.
 */
#include "library/cam_machine_import.h"

#include "library/library_text.h"
#include "machine/nc_text.h"
#include "machine/sample_machines.h"
#include "library/json_members.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <optional>
#include <utility>

namespace {

// One part of the kinematic tree with the chain of parts that carry it.
struct CamPartEntry {
    std::vector<const Json*> ancestors;  // from the top-level part down to the parent
    const Json* part = nullptr;
    std::string where;  // "kinematics.default.parts[0].parts[2]", for messages
};

// The id stays beside the axis because the axis name may differ from it, and both the head chain
// and the controller section find a rotary by id.
struct CamRotary {
    std::string id;
    RotaryAxis axis;
};

const Json* path(const Json& root, std::initializer_list<const char*> keys) {
    const Json* at = &root;
    for (const char* key : keys) at = json_member(at, key);
    return at;
}

bool is_number(const Json* value) { return value && value->is_number(); }

// Numbers of the file; the first one beyond the f32 range spoils the import.
struct NumberReader {
    std::optional<std::string> error;

    // An absent or non-numeric value gives `absent` without an error. An out-of-range one gives
    // `absent` too but records the error, so the result alone does not show that the import must
    // fail.
    float f32(const Json* value, std::string_view where, float absent = 0.0f) {
        if (!is_number(value)) return absent;
        const double number = value->get<double>();
        const std::optional<float> f = finite_f32(number);
        // Later errors do not replace the first, so the message names the first bad number in
        // reading order.
        if (!f && !error) error = fmt::format("sayı aralık dışında: {} = {}", where, number);
        return f.value_or(absent);
    }

    float member_f32(const Json* object, const char* key, std::string_view where, float absent = 0.0f) {
        return f32(json_member(object, key), fmt::format("{}.{}", where, key), absent);
    }

    // Entries past the third are ignored, and a shorter array leaves the rest at Vec3's defaults:
    // [0, 0, -1, 5] gives (0, 0, -1).
    Vec3 vec3(const Json* value, std::string_view where) {
        Vec3 v;
        if (!value || !value->is_array()) return v;
        float* components[3] = {&v.x, &v.y, &v.z};
        for (std::size_t i = 0; i < 3 && i < value->size(); ++i) {
            *components[i] = f32(&(*value)[i], fmt::format("{}[{}]", where, i));
        }
        return v;
    }
};

// Pre-order walk: every part before the parts it carries, siblings in array order.
Result<void> collect_cam_parts(const Json& part, std::vector<const Json*>& ancestors, std::string where,
                               std::vector<CamPartEntry>& out) {
    // A top-level part has 0 ancestors, so level 32 arrives with 31 and passes, while level 33
    // arrives with 32 and is refused. This also bounds the recursion.
    if (ancestors.size() >= max_cam_part_depth) {
        return fail(fmt::format("kinematik ağacı çok derin (en çok {} seviye)", max_cam_part_depth));
    }
    // The chain is copied before this part joins it, so an entry lists its carriers without
    // itself, and later pushes and pops leave it unchanged.
    out.push_back({ancestors, &part, where});
    const Json* children = json_member(&part, "parts");
    if (!children || !children->is_array()) return {};
    ancestors.push_back(&part);
    for (std::size_t i = 0; i < children->size(); ++i) {
        Result<void> child = collect_cam_parts((*children)[i], ancestors, fmt::format("{}.parts[{}]", where, i), out);
        if (!child) return child;
    }
    ancestors.pop_back();
    return {};
}

// A file without the parts array gives an empty list, not a failure; the machine then ends up with
// no rotary axes and no travel.
Result<std::vector<CamPartEntry>> flatten_parts(const Json& root) {
    std::vector<CamPartEntry> entries;
    const Json* top = path(root, {"kinematics", "default", "parts"});
    if (!top || !top->is_array()) return entries;
    std::vector<const Json*> ancestors;
    for (std::size_t i = 0; i < top->size(); ++i) {
        Result<void> walked = collect_cam_parts((*top)[i], ancestors, fmt::format("kinematics.default.parts[{}]", i), entries);
        if (!walked) return fail(walked.error());
    }
    return entries;
}

std::string part_type(const Json* part) {
    const Json* type = json_member(part, "type");
    return type && type->is_string() ? type->get<std::string>() : std::string();
}

struct ToolLimits {
    float length = 0.0f;
    float diameter = 0.0f;
};

struct PartsRead {
    std::map<std::string, std::pair<float, float>> linear;  // axis key → (min, max)
    std::vector<CamRotary> rotaries;
    ToolLimits tool;
};

// Builds the axis from the tree alone. Sign and attachment start as "positive" and "table";
// apply_controller and mark_head_chain change them later where the file calls for it.
CamRotary rotary_of(const CamPartEntry& entry, NumberReader& numbers) {
    const Json* part = entry.part;
    CamRotary rotary;
    rotary.id = json_trimmed_text(part, "id");
    const std::string name = json_trimmed_text(part, "name");
    rotary.axis.name = name.empty() ? rotary.id : name;
    rotary.axis.sign = "positive";
    rotary.axis.attach = "table";
    const Json* rotation = json_member(part, "axis_of_rotation");
    // The direction keeps its sign: an axis about (0, 0, -1) turns the other way.
    rotary.axis.axis = numbers.vec3(json_member(rotation, "direction"), entry.where + ".axis_of_rotation.direction");
    // Absent limits read as 0, and apply_controller takes a 0/0 pair as limits not given.
    rotary.axis.min = numbers.member_f32(part, "min", entry.where);
    rotary.axis.max = numbers.member_f32(part, "max", entry.where);
    rotary.axis.pivot = numbers.vec3(json_member(rotation, "point"), entry.where + ".axis_of_rotation.point");
    return rotary;
}

// A rotary that carries the head moves the tool, so it becomes a head axis. With rotary B carrying
// rotary C carrying the head, and a rotary A on another branch, B and C turn to "head" and A stays
// "table".
void mark_head_chain(const CamPartEntry& head, std::vector<CamRotary>& rotaries) {
    for (const Json* ancestor : head.ancestors) {
        if (part_type(ancestor) != "rotary") continue;
        const std::string id = json_trimmed_text(ancestor, "id");
        const auto carried = std::find_if(rotaries.begin(), rotaries.end(), [&](const CamRotary& r) { return r.id == id; });
        if (carried != rotaries.end()) carried->axis.attach = "head";
    }
}

PartsRead read_parts(const std::vector<CamPartEntry>& entries, NumberReader& numbers) {
    PartsRead read;
    for (const CamPartEntry& entry : entries) {
        const Json* part = entry.part;
        if (!part->is_object() || !json_member(part, "type") || !json_member(part, "type")->is_string()) continue;
        const std::string type = part_type(part);
        if (type == "linear") {
            // Both limits must be numbers, or the axis is left out and set_travel finds no full
            // set. A repeated name overwrites the earlier pair.
            if (!is_number(json_member(part, "min")) || !is_number(json_member(part, "max"))) continue;
            const std::string key = ascii_upper(json_trimmed_text(part, "name"));
            read.linear[key] = {numbers.member_f32(part, "min", entry.where), numbers.member_f32(part, "max", entry.where)};
        } else if (type == "rotary") {
            read.rotaries.push_back(rotary_of(entry, numbers));
        } else if (type == "head") {
            const Json* station = json_member(part, "tool_station");
            const std::string where = entry.where + ".tool_station";
            read.tool = {numbers.member_f32(station, "max_tool_length", where),
                         numbers.member_f32(station, "max_tool_diameter", where)};
        }
    }
    // Carriers are marked in a pass of their own, when the rotary list is complete and
    // mark_head_chain can look up ids in it.
    for (const CamPartEntry& entry : entries) {
        if (entry.part->is_object() && part_type(entry.part) == "head") mark_head_chain(entry, read.rotaries);
    }
    return read;
}

// The controller object: the value of the entry whose key sorts first. When the file holds more
// than one, the correction says which one was read and names the others.
const Json* controller_of(const Json& root, std::vector<std::string>& corrections) {
    const Json* controllers = json_member(&root, "controller");
    if (!controllers || !controllers->is_object() || controllers->empty()) return nullptr;
    if (controllers->size() > 1) {
        std::vector<std::string> others;
        for (auto it = std::next(controllers->begin()); it != controllers->end(); ++it) {
            others.push_back(fmt::format("'{}'", it.key()));
        }
        corrections.push_back(fmt::format("Dosyada {} kontrol tanımı var; yalnız '{}' okundu, diğerleri ({}) "
                                          "kullanılmadı — eksen yönlerini, sınırlarını ve hızları kontrol edin.",
                                          controllers->size(), controllers->begin().key(), fmt::join(others, ", ")));
    }
    return &controllers->begin().value();
}

// Matches controller parts to rotaries by id. It must run before order_limits, because the
// restricted pair it brings in can be reversed too.
void apply_controller(const Json* controller, std::vector<CamRotary>& rotaries, NumberReader& numbers) {
    const Json* parts = json_member(controller, "parts");
    for (CamRotary& rotary : rotaries) {
        const Json* p = json_member(parts, rotary.id.c_str());
        const std::string where = fmt::format("controller.parts.{}", rotary.id);
        // Only a JSON true flips the sign; a missing entry, false or a string such as "true"
        // leaves it "positive".
        if (const Json* reversed = json_member(p, "reversed"); reversed && reversed->is_boolean() && reversed->get<bool>()) {
            rotary.axis.sign = "negative";
        }
        const Json* low = json_member(p, "restricted_min");
        const Json* high = json_member(p, "restricted_max");
        // Limits in the tree win: with 0/0 there and -30/120 here the axis gets -30 to 120, but
        // with -90/90 there it keeps those. Both numbers are needed, so one alone changes nothing.
        if (is_number(low) && is_number(high) && rotary.axis.min == 0.0f && rotary.axis.max == 0.0f) {
            rotary.axis.min = numbers.f32(low, where + ".restricted_min");
            rotary.axis.max = numbers.f32(high, where + ".restricted_max");
        }
    }
}

// The slowest of the three axes limits the feed, so 30000, 30000 and 12000 give 12000. Speeds that
// are missing, 0 or negative are passed over, and 0 means none was found.
float rapid_feed(const Json* controller, NumberReader& numbers) {
    const Json* parts = json_member(controller, "parts");
    std::optional<float> slowest;
    for (const char* key : {"X", "Y", "Z"}) {
        const float speed = numbers.member_f32(json_member(parts, key), "max_rapid_speed", fmt::format("controller.parts.{}", key));
        if (speed > 0.0f) slowest = std::min(slowest.value_or(speed), speed);
    }
    return slowest.value_or(0.0f);
}

// Travel is set for all three axes or not at all; import_cam_machine tests travel_min for its
// warning. The limits are ordered inside read.linear first, because the travel vectors are copied
// from there.
void set_travel(Machine& machine, PartsRead& read, std::vector<std::string>& corrections) {
    const auto x = read.linear.find("X");
    const auto y = read.linear.find("Y");
    const auto z = read.linear.find("Z");
    if (x == read.linear.end() || y == read.linear.end() || z == read.linear.end()) return;
    for (auto* axis : {&*x, &*y, &*z}) order_limits(axis->second.first, axis->second.second, axis->first, corrections);
    machine.travel_min = Vec3{x->second.first, y->second.first, z->second.first};
    machine.travel_max = Vec3{x->second.second, y->second.second, z->second.second};
}

Result<std::uint32_t> magazine_size(const Json& root) {
    const Json* count = path(root, {"tooling", "default", "number_of_tools"});
    // A negative number, a fraction or a value written as 24.0 is not an unsigned integer in the
    // JSON and counts as missing, giving 0.
    if (!count || !count->is_number_unsigned()) return 0u;
    const std::uint64_t value = count->get<std::uint64_t>();
    if (value > std::numeric_limits<std::uint32_t>::max()) {
        return fail(fmt::format("sayı aralık dışında: tooling.default.number_of_tools = {}", value));
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

std::string imported_machine_name(std::string_view vendor, std::string_view model, std::string_view description) {
    std::string name(vendor);
    if (!model.empty()) name += name.empty() ? std::string(model) : " " + std::string(model);
    if (name.empty()) name = std::string(description);
    if (name.empty()) name = std::string(unnamed_import_machine_name);
    return name;
}

void order_limits(float& min, float& max, std::string_view axis_name, std::vector<std::string>& corrections) {
    if (!(min > max)) return;
    // The message is built before the swap so that it shows the values as written: 120 / -120 is
    // reported, then becomes -120 to 120.
    corrections.push_back(fmt::format("'{}' ekseninin sınırları ters sırada verilmiş ({} / {}) — küçük değer alt sınır "
                                      "olarak alındı.",
                                      axis_name, shortest_f32_text(min), shortest_f32_text(max)));
    std::swap(min, max);
}

std::string kinematics_from_axes(const std::vector<RotaryAxis>& axes) {
    const auto count = [&](std::string_view attach) {
        return std::count_if(axes.begin(), axes.end(), [&](const RotaryAxis& a) { return a.attach == attach; });
    };
    if (axes.empty()) return "3axis";
    if (axes.size() == 1) return "4axis_a";
    const auto head = count("head");
    const auto table = count("table");
    // Counts must match exactly: three table axes reach none of these cases and give an empty key.
    if (head == 2) return "5axis_hh";
    if (head == 1 && table == 1) return "5axis_ht";
    if (table == 2) return "5axis_tt";
    return "";
}

Result<CamMachineImport> import_cam_machine(std::string_view text) {
    Result<Json> document = parse_json_document(text);
    if (!document) return fail(fmt::format("JSON okunamadı: {}", document.error()));
    const Json& root = *document;

    CamMachineImport draft;
    Machine& machine = draft.machine;
    const Json* general = json_member(&root, "general");
    machine.manufacturer = json_trimmed_text(general, "vendor");
    machine.machine_type = json_trimmed_text(general, "model");
    machine.name = imported_machine_name(machine.manufacturer, machine.machine_type, json_trimmed_text(general, "description"));

    Result<std::vector<CamPartEntry>> entries = flatten_parts(root);
    if (!entries) return fail(entries.error());
    NumberReader numbers;
    PartsRead read = read_parts(*entries, numbers);
    const Json* controller = controller_of(root, draft.corrections);
    apply_controller(controller, read.rotaries, numbers);
    machine.rapid_mm_min = rapid_feed(controller, numbers);
    set_travel(machine, read, draft.corrections);
    for (CamRotary& rotary : read.rotaries) {
        order_limits(rotary.axis.min, rotary.axis.max, rotary.axis.name, draft.corrections);
        machine.axes.push_back(std::move(rotary.axis));
    }
    machine.kinematics = kinematics_from_axes(machine.axes);

    Result<std::uint32_t> tools = magazine_size(root);
    if (!tools) return fail(tools.error());
    machine.max_tools = *tools;
    machine.tool_change_s =
        numbers.f32(path(root, {"machining", "default", "tool_change_time"}), "machining.default.tool_change_time");
    machine.max_tool_len = read.tool.length;
    machine.max_tool_dia = read.tool.diameter;
    // Checked once, after the last numeric read; an earlier check would miss the tool change time.
    if (numbers.error) return fail(*numbers.error);

    if (!machine.travel_min) draft.warnings.emplace_back("Doğrusal eksen kursları dosyada yok");
    const std::string post_path = json_trimmed_text(path(root, {"post", "default"}), "path");
    // Built before the return because `machine` refers into `draft`, which is moved into
    // detect_control.
    const std::string detection_text = fmt::format("{} {} {}", machine.manufacturer, machine.machine_type, post_path);
    return detect_control(std::move(draft), detection_text);
}
