// JSON form of measuring points: every key written in declaration order, absent values as null,
// vectors as {"x":…,"y":…,"z":…}; read in object or positional form by the record rules.
#pragma once
#include "basics/result.h"
#include "project/json_document.h"
#include "project/json_writer.h"
#include "project/probe_point.h"

#include <string>
#include <vector>

// --- Writing (either layout)
void write_vec3_xyz(JsonWriter& writer, const Vec3Xyz& vector);
void write_probe_point(JsonWriter& writer, const ProbePoint& point);

// --- Compact texts shared by the project digest, the plan digest and the undo labels
[[nodiscard]] std::string serialize_vec3_xyz(const Vec3Xyz& vector);
[[nodiscard]] std::string serialize_probe_point(const ProbePoint& point);
// "[" points "," … "]"; "[]" for none.
[[nodiscard]] std::string serialize_probe_points(const std::vector<ProbePoint>& points);

// --- Reading
// An object with x, y, z (other keys skipped) or an array of three numbers.
[[nodiscard]] Result<Vec3Xyz> read_vec3_xyz(const Json& value);
// One point; it starts with no cached clearance.
[[nodiscard]] Result<ProbePoint> visit_probe_point(const Json& value);
[[nodiscard]] Result<std::vector<ProbePoint>> read_probe_points(const Json& value);
