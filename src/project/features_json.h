// JSON form of the feature records: every key written in declaration order (3-vectors as arrays of
// three numbers, absent values as null); read in object or positional form by the record rules.
#pragma once
#include "basics/result.h"
#include "project/features.h"
#include "project/json_document.h"
#include "project/json_writer.h"

#include <vector>

// --- Writing (either layout)
void write_circle_feature(JsonWriter& writer, const CircleFeature& circle);
void write_width_feature(JsonWriter& writer, const WidthFeature& width);
void write_cylinder_feature(JsonWriter& writer, const CylinderFeature& cylinder);
void write_sphere_feature(JsonWriter& writer, const SphereFeature& sphere);
void write_plane_feature(JsonWriter& writer, const PlaneFeature& plane);

// --- Reading one record
// A ring whose point_count exceeds kMaxRingPointCount is refused with an invalid-value message.
[[nodiscard]] Result<CircleFeature> visit_circle_feature(const Json& value);
[[nodiscard]] Result<WidthFeature> visit_width_feature(const Json& value);
[[nodiscard]] Result<CylinderFeature> visit_cylinder_feature(const Json& value);
[[nodiscard]] Result<SphereFeature> visit_sphere_feature(const Json& value);
[[nodiscard]] Result<PlaneFeature> visit_plane_feature(const Json& value);

// --- Reading the lists
[[nodiscard]] Result<std::vector<CircleFeature>> read_circle_features(const Json& value);
[[nodiscard]] Result<std::vector<WidthFeature>> read_width_features(const Json& value);
[[nodiscard]] Result<std::vector<CylinderFeature>> read_cylinder_features(const Json& value);
[[nodiscard]] Result<std::vector<SphereFeature>> read_sphere_features(const Json& value);
[[nodiscard]] Result<std::vector<PlaneFeature>> read_plane_features(const Json& value);
