/*
 * Picks the probe tools out of a tool library in JSON and turns each into up to two items: a
 * sensor body built from the holder's segments and a stylus built from the tool's geometry. Each
 * tool gets its own ToolNumbers, shared by body_parts and stylus_of. read_probe_tool checks it
 * before appending anything, so a tool with an out-of-range number adds nothing while the other
 * tools still count.
 */
#include "library/cam_tool_library.h"

#include "library/library_text.h"
#include "library/json_members.h"

#include <fmt/format.h>

#include <cmath>

namespace {

constexpr LibraryColor body_color{0.62f, 0.64f, 0.70f};
constexpr LibraryColor shaft_color{0.75f, 0.75f, 0.80f};
constexpr LibraryColor ball_color{0.85f, 0.10f, 0.10f};
constexpr float cylinder_tolerance = 0.0001f;

// Reads the numbers of one tool; a number beyond the f32 range spoils the whole tool.
struct ToolNumbers {
    bool spoiled = false;

    // 0 when missing or not a number.
    float number(const Json& object, const char* key) {
        const Json* value = json_member(&object, key);
        if (!value || !value->is_number()) return 0.0f;
        const std::optional<float> f = finite_f32(value->get<double>());
        // The 0 returned for such a number looks like a missing value; the flag is what tells them
        // apart.
        if (!f) spoiled = true;
        return f.value_or(0.0f);
    }
};

// A "data" array is preferred; a bare array at the top level is taken as the list itself.
const Json* tool_list(const Json& root) {
    if (const Json* data = json_member(&root, "data"); data && data->is_array()) return data;
    if (root.is_array()) return &root;
    return nullptr;
}

struct BodyParts {
    std::vector<LibraryCylinder> cylinders;
    std::vector<LibraryCone> cones;
};

// Stacks the segments from 0 upwards: heights 10 and 25 take 0 to 10 and 10 to 35. A segment
// without a positive height is skipped and does not raise the stack.
BodyParts body_parts(const Json& tool, ToolNumbers& numbers) {
    BodyParts parts;
    const Json* holder = json_member(&tool, "holder");
    const Json* segments = json_member(holder, "segments");
    if (!segments || !segments->is_array()) return parts;
    float height = 0.0f;
    for (const Json& segment : *segments) {
        if (!segment.is_object()) continue;
        const Json* h_value = json_member(&segment, "height");
        if (!h_value || !h_value->is_number()) continue;
        const float h = numbers.number(segment, "height");
        if (!(h > 0.0f)) continue;
        const float lower = numbers.number(segment, "lower-diameter") * 0.5f;
        const float upper = numbers.number(segment, "upper-diameter") * 0.5f;
        const float z1 = height;
        const float z2 = height + h;
        // Each height can fit while the sum overflows to infinity, so the running total is tested
        // as well.
        if (!std::isfinite(z2)) numbers.spoiled = true;
        height = z2;
        // The radii are compared, not the diameters: 40 and 40 give a cylinder of radius 20, 40
        // and 30 a cone from 20 to 15.
        if (std::fabs(lower - upper) < cylinder_tolerance) {
            parts.cylinders.push_back({lower, z1, z2, body_color});
        } else {
            parts.cones.push_back({lower, upper, z1, z2, body_color});
        }
    }
    return parts;
}

std::optional<StylusLibraryItem> stylus_of(const Json& tool, std::string_view vendor, std::string_view description,
                                           ToolNumbers& numbers) {
    const Json* geometry = json_member(&tool, "geometry");
    if (!geometry) return std::nullopt;
    const float length = numbers.number(*geometry, "LB");
    const float ball_diameter = numbers.number(*geometry, "DC");
    const float shaft_given = numbers.number(*geometry, "SFDM");
    // Length and ball are required. A spoiled number arrives here as 0, so the empty result can
    // also mean out of range; the caller's check of `spoiled` separates the two.
    if (!(length > 0.0f && ball_diameter > 0.0f)) return std::nullopt;
    // Without a shaft diameter, 70 % of the ball's is taken: a ball of 6 gives 4.2.
    const float shaft = shaft_given > 0.0f ? shaft_given : ball_diameter * 0.7f;
    const std::string text = description.empty()
                                 ? fmt::format("Ø{} x {}", shortest_f32_text(ball_diameter), shortest_f32_text(length))
                                 : std::string(description);
    StylusLibraryItem stylus;
    stylus.name = library_display_name(vendor, text);
    stylus.manufacturer = std::string(vendor);
    stylus.type = std::string(imported_item_type);
    // The shaft starts at the ball's radius: a ball of 6 and a length of 50 give a cylinder from 3
    // to 50.
    stylus.cylinders.push_back({shaft * 0.5f, ball_diameter * 0.5f, length, shaft_color});
    stylus.ball = StylusBall{ball_diameter * 0.5f, 0.0f, ball_color};
    stylus.length = length;
    stylus.diameter = shaft;
    stylus.diameter2 = shaft;
    return stylus;
}

// False when a number of the tool lies beyond the f32 range; the tool then adds nothing.
bool read_probe_tool(const Json& tool, CamToolLibrary& out) {
    const std::string vendor = json_trimmed_text(&tool, "vendor");
    const std::string description = json_trimmed_text(&tool, "description");
    const Json* holder = json_member(&tool, "holder");
    const std::string holder_description = json_trimmed_text(holder, "description");

    ToolNumbers numbers;
    BodyParts parts = body_parts(tool, numbers);
    std::optional<StylusLibraryItem> stylus = stylus_of(tool, vendor, description, numbers);
    // Tested after both halves are read and before either is stored, since a bad number in one
    // must drop the other too.
    if (numbers.spoiled) return false;

    if (!parts.cylinders.empty() || !parts.cones.empty()) {
        ProbeLibraryItem body;
        body.name = library_display_name(vendor, holder_description.empty() ? description : holder_description);
        body.manufacturer = vendor;
        body.type = std::string(imported_item_type);
        body.cylinders = std::move(parts.cylinders);
        body.cones = std::move(parts.cones);
        out.sensors.push_back(std::move(body));
    }
    if (stylus) out.styli.push_back(std::move(*stylus));
    return true;
}

} // namespace

Result<CamToolLibrary> parse_cam_tool_library(std::string_view text) {
    Result<Json> document = parse_json_document(skip_byte_order_marks(text));
    if (!document) return fail(fmt::format("JSON okunamadı: {}", document.error()));
    const Json* tools = tool_list(*document);
    if (!tools) return fail("CAM takım kütüphanesi değil ('data' listesi yok)");

    CamToolLibrary library;
    bool any_refused = false;
    for (const Json& tool : *tools) {
        const Json* type = json_member(&tool, "type");
        if (!type || !type->is_string() || type->get_ref<const std::string&>() != "probe") continue;
        if (!read_probe_tool(tool, library)) any_refused = true;
    }
    if (library.sensors.empty() && library.styli.empty()) {
        // Say why when the only probes were refused, not that there were none.
        if (any_refused) return fail("dosyadaki prob ölçüleri okunamadı (sayı aralık dışında)");
        return fail("dosyada prob (type: probe) bulunamadı");
    }
    return library;
}

std::string library_display_name(std::string_view maker, std::string_view text) {
    const std::string name = text.empty() ? std::string("Prob") : std::string(text);
    if (maker.empty()) return name;
    // A maker already in the text, in any letter case, is not put in front again: "abc" with "ABC
    // 12" stays "ABC 12", while "abc" with "12" gives "abc 12". An empty text has become "Prob" by
    // now.
    if (unicode_lower(name).find(unicode_lower(maker)) != std::string::npos) return name;
    return fmt::format("{} {}", maker, name);
}
