/*
 * Turns the text of an ASCII DXF into straight segments, circles and points in millimetres. The
 * text is cut into trimmed lines, the lines into code/value pairs, and the pairs of the ENTITIES
 * section into entities, each running from one code 0 to the next. A parser object handles the
 * entities in file order, because a POLYLINE spreads over several of them and its vertices must be
 * held until SEQEND. Lines and pairs are views into the input, so the bytes must outlive the
 * parse; the finished drawing holds no views. The first failure ends the parse and no partial
 * drawing is returned.
 */
#include "dxf/dxf_drawing.h"

#include "basics/numbers.h"
#include "basics/read_file.h"

#include <fmt/core.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <span>

namespace {

constexpr float deg_to_rad = std::numbers::pi_v<float> / 180.0f;
constexpr float rad_to_deg = 57.29578f;

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(trim_ascii_white_space(text.substr(0, end)));
        // Without a last line feed `end` is npos and end + 1 would wrap to 0, removing nothing and
        // looping forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

std::optional<std::int32_t> parse_group_code(std::string_view text) {
    // from_chars accepts a minus sign but no plus sign, so a leading plus is removed first.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    std::int32_t code = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
    // The whole text must be consumed: "10" passes, "10x" fails.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return code;
}

// Lines two by two; a last odd line is dropped. A group-code line that is no integer fails with
// its line number: reading on would pair every later line with the wrong partner.
Result<std::vector<DxfPair>> read_dxf_pairs(const std::vector<std::string_view>& lines) {
    std::vector<DxfPair> pairs;
    pairs.reserve(lines.size() / 2);
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        const std::optional<std::int32_t> code = parse_group_code(lines[i]);
        if (!code) {
            return fail(fmt::format("DXF grup kodu okunamadı (satır {}).", i + 1));
        }
        // `i` is 0-based while error texts count from 1, so the code stands on line i + 1 and its
        // value on line i + 2.
        pairs.push_back({*code, lines[i + 1], i + 2});
    }
    return pairs;
}

double unit_scale_of(const std::vector<DxfPair>& pairs) {
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // The variable's name is one pair and its value the next. The first $INSUNITS decides; if
        // no code 70 follows it directly, lengths stay unscaled.
        if (pairs[i].code == 9 && pairs[i].value == "$INSUNITS") {
            if (i + 1 < pairs.size() && pairs[i + 1].code == 70) {
                const std::optional<double> code = parse_f64(pairs[i + 1].value);
                // A code beyond the int range is no unit at all (and converting it would be undefined).
                const bool in_range = code && *code > -2147483649.0 && *code < 2147483648.0;
                return in_range ? dxf_unit_scale(static_cast<int>(*code)) : 1.0;
            }
            return 1.0;
        }
    }
    return 1.0;
}

// Arbitrary-axis rule: the object coordinate system of an extrusion direction N, as three columns.
struct Ocs {
    Vec3 ax{1, 0, 0}, ay{0, 1, 0}, az{0, 0, 1};
    bool is_world = true;
    [[nodiscard]] Vec3 to_world(Vec3 p) const { return is_world ? p : ax * p.x + ay * p.y + az * p.z; }
};

Ocs ocs_for(Vec3 extrusion) {
    const Vec3 n = normalized_or_zero(extrusion);
    // Without a usable direction, or with +Z, the object system is the world system, and points
    // pass through unchanged with no rounding.
    if (n == Vec3{} || n == Vec3{0, 0, 1}) {
        return {};
    }
    // Near the Z axis the cross product with world Z would be close to zero, so world Y is used
    // there. For n = (0, 0, -1) this gives ax = (-1, 0, 0) and ay = (0, 1, 0), so the point (5, 2,
    // 0) becomes (-5, 2, 0).
    constexpr float limit = 1.0f / 64.0f;
    const Vec3 ax = std::fabs(n.x) < limit && std::fabs(n.y) < limit ? normalized_or_zero(cross({0, 1, 0}, n))
                                                                     : normalized_or_zero(cross({0, 0, 1}, n));
    return {ax, normalized_or_zero(cross(n, ax)), n, false};
}

// The pairs of one entity with the readers of its attributes. The first bad number is kept as the
// failure; the caller checks it after the entity.
class Entity {
public:
    // Holds a view of the pairs and a reference to the parser's error text, so it must not outlive
    // either.
    Entity(std::span<const DxfPair> pairs, float scale, std::string& error)
        : pairs_(pairs), scale_(scale), error_(error) {}

    [[nodiscard]] std::span<const DxfPair> pairs() const { return pairs_; }

    // The first pair with the code as a number; 0 when missing or not a number.
    float number(std::int32_t code) const {
        for (const DxfPair& pair : pairs_) {
            if (pair.code == code) {
                return value_of(pair);
            }
        }
        return 0.0f;
    }
    bool has(std::int32_t code) const {
        for (const DxfPair& pair : pairs_) {
            if (pair.code == code) return true;
        }
        return false;
    }
    // Only lengths and coordinates are scaled; angles, flags, bulges and extrusion components go
    // through number() unscaled.
    float length(std::int32_t code) const { return number(code) * scale_; }
    // The three coordinates lie ten codes apart: point(11) reads 11, 21 and 31. A missing Z reads
    // as 0, which places flat drawings at height 0.
    Vec3 point(std::int32_t base) const { return {length(base), length(base + 10), length(base + 20)}; }
    Ocs ocs() const { return has(230) || has(210) || has(220) ? ocs_for({number(210), number(220), number(230)}) : Ocs{}; }
    bool closed() const {
        const float flags = number(70);
        const double truncated = std::trunc(double(flags));
        // Converting a float outside the int32 range would be undefined, so it is clamped first.
        // Only the lowest bit matters: flags of 129 mean closed, 128 open.
        const std::int32_t bits = std::isnan(truncated) ? 0
                                  : truncated >= 2147483647.0 ? INT32_MAX
                                  : truncated <= -2147483648.0 ? INT32_MIN
                                                               : std::int32_t(truncated);
        return (bits & 1) != 0;
    }

    float value_of(const DxfPair& pair) const {
        const std::optional<float> v = parse_f32(pair.value);
        // Text that is no number counts as 0 without an error; only a value that parses to
        // infinity or NaN fails the drawing.
        if (!v) {
            return 0.0f;
        }
        // Only the first bad number is recorded, so the message names the earliest one read. The
        // method is const but writes through the reference to the parser's text.
        if (!std::isfinite(*v) && error_.empty()) {
            error_ = fmt::format("DXF: geçersiz sayı '{}' (satır {}).", pair.value, pair.line);
        }
        return std::isfinite(*v) ? *v : 0.0f;
    }
    float scale() const { return scale_; }

private:
    std::span<const DxfPair> pairs_;
    float scale_;
    std::string& error_;
};

// n = ceil(sweep / 5) pieces, at least 2, counted without overflow.
std::uint64_t arc_piece_count(float sweep_deg) { return std::max<std::uint64_t>(2, saturating_count(std::ceil(double(sweep_deg) / 5.0))); }

// Sweep in (0, 360] for a non-positive difference, reduced in one step instead of a loop that
// could run forever for a huge negative angle.
float positive_sweep(float difference) {
    if (difference > 0.0f) {
        return difference;
    }
    // An arc from 350 to 10 degrees has the difference -340, and one added turn gives 20. Equal
    // angles give 0 here, which the next line turns into a full circle of 360.
    const float reduced = difference + 360.0f * std::ceil(-difference / 360.0f);
    return reduced > 0.0f ? reduced : reduced + 360.0f;
}

struct Arc {
    Vec3 centre;
    float radius;
    float start_deg;
    float sweep_deg;
};

bool append_arc(const Arc& arc, const Ocs& ocs, std::vector<DxfSegment>& out, std::uint64_t max_segments) {
    const std::uint64_t n = arc_piece_count(arc.sweep_deg);
    // Checked before anything is appended, so a refused arc leaves `out` as it was. A sweep of 90
    // degrees needs 18 pieces, one of 7 degrees the minimum of 2.
    if (n > max_segments) {
        return false;
    }
    auto at = [&](std::uint64_t k) {
        // Each angle is computed from k rather than by adding up steps, so rounding does not
        // accumulate and the end of one piece equals the start of the next exactly.
        const float a = (arc.start_deg + float(k) * arc.sweep_deg / float(n)) * deg_to_rad;
        return ocs.to_world({arc.centre.x + arc.radius * std::cos(a), arc.centre.y + arc.radius * std::sin(a), arc.centre.z});
    };
    for (std::uint64_t k = 0; k < n; ++k) {
        out.push_back({at(k), at(k + 1)});
    }
    return true;
}

// Carries the state that lasts from entity to entity: the polyline being collected and the first
// number error. Entities must therefore arrive in file order. A failure leaves already appended
// geometry in the drawing, so the caller has to discard it.
class DxfParser {
public:
    DxfParser(float scale, DxfDrawing& drawing) : scale_(scale), drawing_(drawing) {}

    Result<void> entity(std::string_view name, std::span<const DxfPair> pairs) {
        const Entity e(pairs, scale_, error_);
        // Remembered so that the check at the end can count the segments this entity added.
        const std::size_t before = drawing_.segments.size();
        bool within_cap = true;
        if (name == "LINE") {
            drawing_.segments.push_back({e.point(10), e.point(11)});
            ++drawing_.entity_count;
        } else if (name == "ARC") {
            const Arc arc{e.point(10), e.length(40), e.number(50), positive_sweep(e.number(51) - e.number(50))};
            within_cap = append_arc(arc, e.ocs(), drawing_.segments, dxf_max_entity_segments);
            ++drawing_.entity_count;
        } else if (name == "CIRCLE") {
            const Ocs ocs = e.ocs();
            // A full circle at 5 degrees a piece is exactly 72 pieces, so this cap is just met.
            within_cap = append_arc({e.point(10), e.length(40), 0.0f, 360.0f}, ocs, drawing_.segments, 72);
            drawing_.circles.push_back({ocs.to_world(e.point(10)), e.length(40)});
            ++drawing_.entity_count;
        } else if (name == "POINT") {
            drawing_.points.push_back(e.point(10));
            ++drawing_.entity_count;
        } else if (name == "LWPOLYLINE") {
            within_cap = lwpolyline(e);
            ++drawing_.entity_count;
        } else if (name == "POLYLINE") {
            // Only starts the collection and replaces a list that is still open. Segments and the
            // entity count follow at SEQEND, when the vertices are known.
            open_polyline_ = std::vector<DxfVertex>{};
            open_closed_ = e.closed();
        } else if (name == "VERTEX") {
            // A VERTEX outside a polyline is ignored and not counted as skipped.
            if (open_polyline_) {
                const Vec3 p = e.point(10);
                open_polyline_->push_back({p.x, p.y, p.z, e.number(42)});
            }
        } else if (name == "SEQEND") {
            if (open_polyline_) {
                within_cap = tessellate_dxf_entity(*open_polyline_, open_closed_, drawing_.segments);
                // Closes the collection, so a stray VERTEX or SEQEND afterwards has no effect.
                open_polyline_.reset();
                ++drawing_.entity_count;
            }
        } else {
            ++drawing_.skipped_count;
        }
        // Comes after the geometry because numbers are checked while they are read; values
        // replaced by 0 may already be in the drawing, and failing here keeps them from the
        // caller.
        if (!error_.empty()) {
            return fail(error_);
        }
        if (!within_cap || drawing_.segments.size() > dxf_max_drawing_segments ||
            drawing_.segments.size() - before > dxf_max_entity_segments) {
            return fail(fmt::format("DXF çok büyük: bir varlıkta en çok {}, çizimde en çok {} çizgi parçası.",
                                    dxf_max_entity_segments, dxf_max_drawing_segments));
        }
        return {};
    }

private:
    bool lwpolyline(const Entity& e) {
        const float elevation = e.length(38);
        std::vector<DxfVertex> vertices;
        // The order of the pairs matters: each code 10 opens a new vertex, and the 20 and 42 that
        // follow belong to the latest one. That is why this loop walks the pairs instead of using
        // number(), which finds only the first of a code.
        for (const DxfPair& pair : e.pairs()) {
            if (pair.code == 10) {
                vertices.push_back({e.value_of(pair) * scale_, 0.0f, elevation, 0.0f});
            } else if (pair.code == 20 && !vertices.empty()) {
                vertices.back().y = e.value_of(pair) * scale_;
            } else if (pair.code == 42 && !vertices.empty()) {
                vertices.back().bulge = e.value_of(pair);
            }
        }
        const Ocs ocs = e.ocs();
        const std::size_t first = drawing_.segments.size();
        const bool ok = tessellate_dxf_entity(vertices, e.closed(), drawing_.segments);
        // Bulge arcs are worked out in the XY plane, so the pieces are cut in object coordinates
        // first and only those added here are turned into world coordinates.
        for (std::size_t k = first; k < drawing_.segments.size(); ++k) {
            drawing_.segments[k] = {ocs.to_world(drawing_.segments[k][0]), ocs.to_world(drawing_.segments[k][1])};
        }
        return ok;
    }

    float scale_;
    DxfDrawing& drawing_;
    std::string error_;
    // Empty when no polyline is open, which differs from an open one that has no vertices yet.
    std::optional<std::vector<DxfVertex>> open_polyline_;
    bool open_closed_ = false;
};

}  // namespace

double dxf_unit_scale(int insunits) {
    switch (insunits) {
    case 1: return 25.4;                  // inches
    case 2: return 304.8;                 // feet
    case 3: return 1'609'344.0;           // miles
    case 4: return 1.0;                   // millimetres
    case 5: return 10.0;                  // centimetres
    case 6: return 1000.0;                // metres
    case 7: return 1e6;                   // kilometres
    case 8: return 25.4e-6;               // microinches
    case 9: return 0.0254;                // mils
    case 10: return 914.4;                // yards
    case 11: return 1e-7;                 // angstroms
    case 12: return 1e-6;                 // nanometres
    case 13: return 1e-3;                 // microns
    case 14: return 100.0;                // decimetres
    case 15: return 1e4;                  // decametres
    case 16: return 1e5;                  // hectometres
    case 17: return 1e12;                 // gigametres
    case 18: return 1.495978707e14;       // astronomical units
    case 19: return 9.4607304725808e18;   // light years
    case 20: return 3.0856775814913673e19;  // parsecs
    default: return 1.0;                  // unitless and unknown codes
    }
}

bool tessellate_dxf_entity(const std::vector<DxfVertex>& vertices, bool closed, std::vector<DxfSegment>& out,
                           std::uint64_t max_segments) {
    if (vertices.size() < 2) {
        return true;
    }
    // Four vertices give three pieces when open and four when closed; the modulo below leads the
    // last piece back to vertex 0.
    const std::size_t pieces = closed ? vertices.size() : vertices.size() - 1;
    std::uint64_t produced = 0;
    for (std::size_t i = 0; i < pieces; ++i) {
        const DxfVertex& a = vertices[i];
        const DxfVertex& b = vertices[(i + 1) % vertices.size()];
        const Vec3 pa{a.x, a.y, a.z};
        const Vec3 pb{b.x, b.y, b.z};
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float planar_chord = std::sqrt(dx * dx + dy * dy);
        // A vertical piece has no planar chord, so no arc centre: it stays straight.
        if (std::fabs(a.bulge) < 1e-9f || !(length(pb - pa) >= 1e-9f) || !(planar_chord >= 1e-9f)) {
            // The length tests are written as !(x >= limit), so a NaN length also ends up here and
            // never reaches the divisions below.
            out.push_back({pa, pb});
            ++produced;
            continue;
        }
        const float chord = length(pb - pa);
        // The bulge is the tangent of a quarter of the arc's angle: 1 is a half circle, about
        // 0.4142 a quarter. For that quarter over a chord of 10, the radius is 5 / sin 45° = 7.07
        // and the centre lies d = 5 from the chord's middle.
        const float theta = 4.0f * std::atan(a.bulge);
        const float radius = (chord / 2.0f) / std::fabs(std::sin(theta / 2.0f));
        const float d = radius * std::fabs(std::cos(theta / 2.0f));
        // Unit normal pointing to the left of the direction from a to b.
        const Vec3 u{-dy / planar_chord, dx / planar_chord, 0.0f};
        // The centre lies left of the chord for a counter-clockwise arc below 180 degrees. A
        // clockwise turn or an arc of 180 degrees or more changes the side, and both together
        // change it back.
        const float s = ((theta > 0.0f) != (std::fabs(theta) >= std::numbers::pi_v<float>)) ? 1.0f : -1.0f;
        const Vec3 centre{(a.x + b.x) / 2.0f + s * d * u.x, (a.y + b.y) / 2.0f + s * d * u.y, (a.z + b.z) / 2.0f};
        // From (0, 0) to (10, 0) with bulge 0.4142 the centre is (5, 5), alpha is -135 and beta
        // -45, so the sweep is 90 and the arc passes below the chord.
        const float alpha = std::atan2(a.y - centre.y, a.x - centre.x) * rad_to_deg;
        const float beta = std::atan2(b.y - centre.y, b.x - centre.x) * rad_to_deg;
        const std::size_t first = out.size();
        if (theta > 0.0f) {
            if (!append_arc({centre, radius, alpha, positive_sweep(beta - alpha)}, Ocs{}, out, max_segments - produced)) {
                return false;
            }
        } else {
            // append_arc only runs counter-clockwise, so a clockwise arc is built from b to a and
            // then turned round.
            if (!append_arc({centre, radius, beta, positive_sweep(alpha - beta)}, Ocs{}, out, max_segments - produced)) {
                return false;
            }
            // Both steps are needed: reversing puts the pieces in order from a to b, and swapping
            // the ends makes each piece point that way.
            std::reverse(out.begin() + std::ptrdiff_t(first), out.end());
            for (std::size_t k = first; k < out.size(); ++k) {
                std::swap(out[k][0], out[k][1]);
            }
        }
        produced += out.size() - first;
    }
    // Straight pieces are counted but not checked in the loop, so the limit is applied to them
    // here, after they were appended.
    return produced <= max_segments;
}

Result<DxfDrawing> parse_dxf(std::string_view bytes) {
    const std::vector<std::string_view> lines = split_lines(bytes);
    if (lines.size() < 4) {
        return fail("DXF boş ya da bozuk.");
    }
    // Must come before the pairs are read, or a binary file would be reported as an unreadable
    // group code.
    if (bytes.starts_with("AutoCAD Binary DXF")) {
        return fail("İkili (binary) DXF desteklenmiyor — ASCII DXF olarak kaydedin.");
    }
    const Result<std::vector<DxfPair>> read = read_dxf_pairs(lines);
    if (!read) {
        return fail(read.error());
    }
    const std::vector<DxfPair>& pairs = *read;
    if (pairs.empty()) {
        return fail("DXF grup kodları okunamadı.");
    }
    std::size_t i = 0;
    while (i < pairs.size() && !(pairs[i].code == 2 && pairs[i].value == "ENTITIES")) {
        ++i;
    }
    if (i == pairs.size()) {
        return fail("DXF'te ENTITIES bölümü yok.");
    }
    DxfDrawing drawing;
    // The units are looked up over all pairs, not just those after ENTITIES, because the variable
    // normally stands in the header before it.
    DxfParser parser(static_cast<float>(unit_scale_of(pairs)), drawing);
    // The first step moves past the section's name. Pairs before the first code 0 belong to no
    // entity and are passed over.
    for (++i; i < pairs.size();) {
        if (pairs[i].code != 0) {
            ++i;
            continue;
        }
        if (pairs[i].value == "ENDSEC") {
            break;
        }
        std::size_t end = i + 1;
        while (end < pairs.size() && pairs[end].code != 0) {
            ++end;
        }
        // The entity gets the pairs between its own code 0 and the next one, with neither of the
        // two included.
        if (const Result<void> done = parser.entity(pairs[i].value, std::span(pairs).subspan(i + 1, end - i - 1)); !done) {
            return fail(done.error());
        }
        i = end;
    }
    // A file with only unsupported entities, or polylines of fewer than 2 vertices, parses without
    // error but has nothing to show, so it counts as a failure.
    if (drawing.segments.empty() && drawing.points.empty()) {
        return fail("DXF'te desteklenen çizim varlığı yok (LINE/ARC/CIRCLE/LWPOLYLINE/POLYLINE/POINT).");
    }
    return drawing;
}

Result<DxfDrawing> load_dxf_file(const std::filesystem::path& path) {
    const Result<std::string> bytes = read_whole_file(path, read_limit::dxf);
    if (!bytes) {
        return fail(bytes.error());
    }
    Result<DxfDrawing> drawing = parse_dxf(*bytes);
    if (drawing) {
        // Set only after a successful parse; parse_dxf knows nothing of files and leaves it empty.
        drawing->path = path.string();
    }
    return drawing;
}

std::string dxf_loaded_message(const DxfDrawing& drawing) {
    std::string text = fmt::format("DXF yüklendi: {} varlık ({} daire)", drawing.entity_count, drawing.circles.size());
    if (drawing.skipped_count > 0) {
        text += fmt::format(", {} desteklenmeyen atlandı", drawing.skipped_count);
    }
    return text;
}
