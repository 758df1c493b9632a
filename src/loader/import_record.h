// The import worker's answer on disk: an OcctMeshData in a binary form of our own (little-endian,
// fixed field order, a magic word and a version in front), written by the worker process and read
// back by the program.
#pragma once
#include "app/result.h"
#include "occt_import/occt_mesh_data.h"

#include <string>
#include <string_view>

[[nodiscard]] std::string encode_import_record(const OcctMeshData& data);
// Refuses anything that is not exactly one record of the current version: a short, long or
// inconsistent file never becomes a mesh.
[[nodiscard]] Result<OcctMeshData> decode_import_record(std::string_view bytes);
