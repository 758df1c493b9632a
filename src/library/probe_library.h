// The probe library's records: probe bodies ("sensors") and styli read from the inventory's
// description files and from CAM tool libraries. Plain values; lengths in mm along and across the
// probe axis exactly as the files give them, colours as RGB in 0..1.
#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using LibraryColor = std::array<float, 3>;

// The colour a part gets when its file names none or one that cannot be read.
inline constexpr LibraryColor default_part_color{0.7f, 0.7f, 0.75f};

// One cylindrical part between the end faces at `z1` and `z2`.
struct LibraryCylinder {
    float radius = 0.0f;
    float z1 = 0.0f;
    float z2 = 0.0f;
    LibraryColor color = default_part_color;
    bool operator==(const LibraryCylinder&) const = default;
};

// One conical part: `radius1` at `z1`, `radius2` at `z2`.
struct LibraryCone {
    float radius1 = 0.0f;
    float radius2 = 0.0f;
    float z1 = 0.0f;
    float z2 = 0.0f;
    LibraryColor color = default_part_color;
    bool operator==(const LibraryCone&) const = default;
};

// One probe body. `name` is unique within the sensor list; a machine's `sensor_name` refers to it.
// `type` is "İçe aktarılan" for bodies from CAM tool libraries; `collision` marks the inventory's
// collision bodies.
struct ProbeLibraryItem {
    std::string name;
    std::string manufacturer;
    std::string type;
    std::string thread;
    std::vector<LibraryCylinder> cylinders;
    std::vector<LibraryCone> cones;
    std::filesystem::path source;
    bool collision = false;
    bool operator==(const ProbeLibraryItem&) const = default;
};

// The ball of a stylus, its centre `z` on the stylus axis.
struct StylusBall {
    float radius = 0.0f;
    float z = 0.0f;
    LibraryColor color = default_part_color;
    bool operator==(const StylusBall&) const = default;
};

// One stylus. `name` is unique within the stylus list; a machine's `stylus_name` refers to it.
// `length`, `diameter` and `diameter2` are 0 when the file gives none.
struct StylusLibraryItem {
    std::string name;
    std::string manufacturer;
    std::string type;
    std::string thread;
    std::vector<LibraryCylinder> cylinders;
    std::vector<LibraryCone> cones;
    std::filesystem::path source;
    std::optional<StylusBall> ball;
    float length = 0.0f;
    float diameter = 0.0f;
    float diameter2 = 0.0f;
    bool operator==(const StylusLibraryItem&) const = default;
};

// Both lists and whether a load has run (the library is read lazily, once per run).
struct ProbeLibrary {
    std::vector<ProbeLibraryItem> sensors;
    std::vector<StylusLibraryItem> styli;
    bool loaded = false;
    bool operator==(const ProbeLibrary&) const = default;
};
