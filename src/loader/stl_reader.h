// The program's own STL reader, ASCII and binary, into a LoadedMesh with flat normals only (no
// corner normals, no face data, no tree). Coordinates are taken as millimetres.
#pragma once
#include "basics/result.h"
#include "loader/loaded_mesh.h"

#include <string>
#include <string_view>

enum class StlKind { Ascii, Binary };

// Binary when the size is exactly 84 + 50 × (the count in bytes 80..83), whatever the header
// says; otherwise ASCII when the file begins with "solid"; otherwise binary.
[[nodiscard]] StlKind stl_kind(std::string_view file);

// Parses a whole STL file. Fails with stl_cut_short_text when a binary file ends before its
// records, and with "STL dosyasında kullanılabilir üçgen yok." when no triangle comes out.
[[nodiscard]] Result<LoadedMesh> parse_stl(std::string_view file);
// "STL dosyası eksik: …": a binary file cut short.
[[nodiscard]] std::string stl_cut_short_text();

// Flat normal of a triangle by its winding; the stored normal only stands in for a degenerate
// triangle, and (0, 0, 1) when that is zero too.
[[nodiscard]] Vec3 stl_face_normal(const Triangle& t, Vec3 stored_normal);
