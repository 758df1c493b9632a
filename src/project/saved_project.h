// The persistent measurement plan as one record: the content of a project file and of every undo
// snapshot. Files are always written as version kProjectFormatVersion; versions 0 to 2 read alike.
#pragma once
#include "operations/operation_tree.h"
#include "project/branches.h"
#include "project/features.h"
#include "project/measurement_runs.h"
#include "project/probe_point.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

inline constexpr std::uint32_t kProjectFormatVersion = 2;

struct SavedProject {
    std::uint32_t version = kProjectFormatVersion;
    std::optional<std::filesystem::path> model_path;  // the CAD model as it was loaded
    std::string model_name;
    std::vector<ProbePoint> points;
    std::vector<CircleFeature> circles;
    std::vector<WidthFeature> widths;
    std::vector<CylinderFeature> cylinders;
    std::vector<SphereFeature> spheres;
    std::vector<PlaneFeature> planes;
    std::uint64_t next_id = 0;          // id of the next new point
    std::uint64_t next_feature_id = 0;  // id of the next new feature or branch (one counter)
    AppParams params;
    Float3 wcs_origin{};  // work-offset zero in model coordinates, mm
    float wcs_rx = 0.0f;  // degrees
    float wcs_ry = 0.0f;
    float wcs_rz = 0.0f;
    std::vector<PointGroup> groups;
    std::optional<std::string> saved_code;  // the user's edit of the NC program
    std::vector<MeasurementRun> run_history;
    std::vector<FeatureTol> feature_tols;
    std::optional<std::uint64_t> saved_code_digest;  // plan digest when saved_code was stored
    std::optional<std::uint64_t> model_digest;       // digest of the model file's bytes
    OperationTree operations;
    std::vector<BranchOrderEntry> branch_order;
    std::optional<std::uint64_t> active_group;
    // Whether a work-offset zero is set, written only where the origin alone would say otherwise
    // (a zero at the model's origin): absent, a zero is set when wcs_origin is not (0, 0, 0), as
    // files from before the flag mean it.
    std::optional<bool> wcs_zero_set;
    // The model's path relative to the project file's folder, '/'-separated, written beside the
    // absolute `model_path` when the model lies in or below that folder, so that a project moved
    // together with its model still finds it. Absent in older files and in undo snapshots.
    std::optional<std::filesystem::path> model_path_relative;
    bool operator==(const SavedProject&) const = default;
};

// Takes the next id from a counter and advances it; absent (counter unchanged) when the counter
// has reached the id limit, so ids never wrap round to ones already in use.
// Whether the project has a work-offset zero: the stored flag, else any component of the origin
// other than 0 (NaN counts as set).
[[nodiscard]] bool wcs_zero_defined(const SavedProject& project);
// The flag as a project stores it: absent when the origin alone already says the same.
[[nodiscard]] std::optional<bool> stored_wcs_zero_flag(bool is_set, const Float3& origin);
// What the origin alone says, for files written before the flag.
[[nodiscard]] bool origin_marks_wcs_zero(const Float3& origin);

[[nodiscard]] std::optional<std::uint64_t> take_next_id(std::uint64_t& counter);
