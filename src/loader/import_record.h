// The import worker's answer on disk: an OcctMeshData in a binary form of our own (little-endian,
// fixed field order, a magic word and a version in front), written by the worker process and read
// back by the program.
#pragma once
#include "basics/result.h"
#include "occt_import/occt_mesh_data.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

[[nodiscard]] std::string encode_import_record(const OcctMeshData& data);
// Refuses anything that is not exactly one record of the current version: a short, long or
// inconsistent file never becomes a mesh.
[[nodiscard]] Result<OcctMeshData> decode_import_record(std::string_view bytes);

// The same record written to a new file at `path` (whatever is there goes first) straight from the
// record's arrays, and read back straight into them: a mesh of a million triangles is never copied
// through a buffer of the whole file on either side.
[[nodiscard]] std::error_code write_import_record(const std::filesystem::path& path, const OcctMeshData& data);
[[nodiscard]] Result<OcctMeshData> read_import_record(const std::filesystem::path& path);
