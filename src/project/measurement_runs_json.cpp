/*
 * Converts measurement runs and feature tolerances to and from JSON. Runs and tolerances are
 * objects: a table lists their keys, and a key's row number selects the case that stores its
 * value. The entries inside a run are short arrays in which position alone gives the meaning.
 * Reading descends from list to record to field to entry, and an error is handed back up through
 * Result at each step. A layout is spelled out separately for reading and writing, so both sides
 * must change together.
 */
#include "project/measurement_runs_json.h"

#include "project/json_read.h"

#include <nlohmann/json.hpp>

namespace {

constexpr std::string_view kExpectTuple4 = "a tuple of size 4";
constexpr std::string_view kExpectTuple2 = "a tuple of size 2";

// Fills a local point element by element and returns it only when the whole array was read, so a
// caller never sees a half-filled one.
Result<MeasuredPoint> read_measured_point(const Json& value) {
    MeasuredPoint point;
    // The return type is spelled out because the empty braces in case 1 give the compiler nothing
    // to deduce it from. The lambdas for diameters and distances don't need this.
    const Result<void> status = read_fixed_array(value, 4, kExpectTuple4, [&](std::size_t i, const Json& e) -> Result<void> {
        switch (i) {
        case 0: return read_into(point.n, read_u64(e));
        case 1: {
            Result<std::array<float, 3>> position = read_vec3_array(e);
            // The coordinates are copied only after the whole inner array was read, so an error
            // leaves x, y and z at zero.
            if (!position) return fail(position.error());
            point.x = (*position)[0];
            point.y = (*position)[1];
            point.z = (*position)[2];
            return {};
        }
        case 2: return read_into(point.nominal, read_optional_f32(e));
        default: return read_into(point.deviation, read_optional_f32(e));
        }
    });
    if (!status) return fail(status.error());
    return point;
}

// Takes the deviation from the text as it stands and doesn't compute it from measured and nominal.
// Swapping two cases would still compile, since the last three elements are plain f32.
Result<MeasuredDiameter> read_measured_diameter(const Json& value) {
    MeasuredDiameter diameter;
    const Result<void> status = read_fixed_array(value, 4, kExpectTuple4, [&](std::size_t i, const Json& e) {
        switch (i) {
        case 0: return read_into(diameter.n, read_u64(e));
        case 1: return read_into(diameter.nominal, read_f32(e));
        case 2: return read_into(diameter.measured, read_f32(e));
        default: return read_into(diameter.deviation, read_f32(e));
        }
    });
    if (!status) return fail(status.error());
    return diameter;
}

Result<MeasuredDistance> read_measured_distance(const Json& value) {
    MeasuredDistance distance;
    const Result<void> status = read_fixed_array(value, 2, kExpectTuple2, [&](std::size_t i, const Json& e) {
        // Both branches must have the same type, which holds because read_into gives the same kind
        // of status for a number and for a float.
        return i == 0 ? read_into(distance.n, read_u64(e)) : read_into(distance.value, read_f32(e));
    });
    if (!status) return fail(status.error());
    return distance;
}

// Row order is a contract with read_run_field: source is index 0 and frame_digest is index 4,
// which lands in the default case. Moving a row without its case would send a value to the wrong
// member.
constexpr FieldShape kRunFields[] = {
    {"source"}, {"points"}, {"diameters"}, {"distances"}, {"frame_digest", FieldPresence::Defaulted}};

Result<void> read_run_field(std::size_t index, const Json& value, MeasurementRun& run) {
    switch (index) {
    case 0: return read_into(run.source, read_string(value));
    // The list readers are defined further down and are usable here because the header declares
    // them.
    case 1: return read_into(run.points, read_measured_points(value));
    case 2: return read_into(run.diameters, read_measured_diameters(value));
    case 3: return read_into(run.distances, read_measured_distances(value));
    default: return read_into(run.frame_digest, read_optional_u64(value));
    }
}

// The same pairing as for runs: four rows, with form_max at index 3 handled by the default case of
// read_feature_tol_field.
constexpr FieldShape kFeatureTolFields[] = {{"key"}, {"lower"}, {"upper"}, {"form_max", FieldPresence::Defaulted}};

Result<void> read_feature_tol_field(std::size_t index, const Json& value, FeatureTol& tolerance) {
    switch (index) {
    case 0: return read_into(tolerance.key, read_string(value));
    case 1: return read_into(tolerance.lower, read_f32(value));
    case 2: return read_into(tolerance.upper, read_f32(value));
    default: return read_into(tolerance.form_max, read_optional_f32(value));
    }
}

// A point numbered 7 at (1.5, 2.5, 3.5) with no nominal and a deviation of 0.5 becomes
// [7,[1.5,2.5,3.5],null,0.5] in the compact layout. The null matters, because without it the
// deviation would move to index 2 and be read as the nominal.
void write_measured_point(JsonWriter& writer, const MeasuredPoint& point) {
    writer.begin_array();
    writer.unsigned_integer(point.n);
    write_f32_array(writer, std::array{point.x, point.y, point.z});
    write_optional_f32(writer, point.nominal);
    write_optional_f32(writer, point.deviation);
    writer.end_array();
}

// The order must match the cases of read_measured_diameter, as no key in the text tells the three
// lengths apart.
void write_measured_diameter(JsonWriter& writer, const MeasuredDiameter& diameter) {
    writer.begin_array();
    writer.unsigned_integer(diameter.n);
    writer.f32(diameter.nominal);
    writer.f32(diameter.measured);
    writer.f32(diameter.deviation);
    writer.end_array();
}

void write_measured_distance(JsonWriter& writer, const MeasuredDistance& distance) {
    writer.begin_array();
    writer.unsigned_integer(distance.n);
    writer.f32(distance.value);
    writer.end_array();
}

}  // namespace

// --- Writing

void write_measurement_run(JsonWriter& writer, const MeasurementRun& run) {
    writer.begin_object("MeasurementRun");
    writer.key("source");
    writer.string(run.source);
    writer.key("points");
    write_list(writer, run.points, write_measured_point);
    // Entries are arrays without a record name, so a fault inside one is reported under the run. A
    // NaN as the first diameter's measured value reads "MeasurementRun field `diameters` at
    // diameters[0][2]" when the run is the root.
    writer.key("diameters");
    write_list(writer, run.diameters, write_measured_diameter);
    writer.key("distances");
    write_list(writer, run.distances, write_measured_distance);
    writer.key("frame_digest");
    // The key is written even without a digest, with null as its value.
    write_optional_u64(writer, run.frame_digest);
    writer.end_object();
}

void write_feature_tol(JsonWriter& writer, const FeatureTol& tolerance) {
    writer.begin_object("FeatureTol");
    writer.key("key");
    writer.string(tolerance.key);
    writer.key("lower");
    writer.f32(tolerance.lower);
    writer.key("upper");
    writer.f32(tolerance.upper);
    writer.key("form_max");
    write_optional_f32(writer, tolerance.form_max);
    writer.end_object();
}

// --- Reading

Result<std::vector<MeasuredPoint>> read_measured_points(const Json& value) {
    return read_list<MeasuredPoint>(value, read_measured_point);
}

Result<std::vector<MeasuredDiameter>> read_measured_diameters(const Json& value) {
    return read_list<MeasuredDiameter>(value, read_measured_diameter);
}

Result<std::vector<MeasuredDistance>> read_measured_distances(const Json& value) {
    return read_list<MeasuredDistance>(value, read_measured_distance);
}

// Binds the key table to its field reader; the name in the shape is the one the writer passes to
// begin_object.
Result<MeasurementRun> visit_measurement_run(const Json& value) {
    return read_record<MeasurementRun>(value, RecordShape{"MeasurementRun", kRunFields}, read_run_field);
}

Result<std::vector<MeasurementRun>> read_measurement_runs(const Json& value) {
    return read_list<MeasurementRun>(value, visit_measurement_run);
}

Result<FeatureTol> visit_feature_tol(const Json& value) {
    return read_record<FeatureTol>(value, RecordShape{"FeatureTol", kFeatureTolFields}, read_feature_tol_field);
}

Result<std::vector<FeatureTol>> read_feature_tols(const Json& value) {
    return read_list<FeatureTol>(value, visit_feature_tol);
}
