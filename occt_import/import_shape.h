// STEP and IGES import over OpenCASCADE: read the file, mesh every face with absolute tolerances
// and return the triangles with each face's analytic surface. Never throws; stateless.
#pragma once
#include "occt_import/occt_mesh_data.h"

#include <string>
#include <string_view>

// Read a STEP (or IGES) file and mesh it with the linear deflection in mm and the angular
// deflection in radians. Errors are user texts naming the format: "STEP dosyası okunamadı: …" for an
// unreadable file, "STEP dosyasından hiçbir şekil aktarılamadı: …" when nothing transfers, otherwise
// "STEP dosyası içe aktarılırken hata oluştu: " and occt_failure_words of the OpenCASCADE failure
// (its own message goes to `error_detail`, for the log). A shape without meshable faces is no error here.
// The faces are meshed on several threads at once.
[[nodiscard]] OcctMeshData occt_read_step(const std::string& path_utf8, double linear_deflection,
                                          double angular_deflection);
[[nodiscard]] OcctMeshData occt_read_iges(const std::string& path_utf8, double linear_deflection,
                                          double angular_deflection);

// An OpenCASCADE failure in the program's own Turkish words, by the failure's type name
// ("OSD_SIGSEGV" → "bellek erişim hatası — dosya bozuk olabilir"); any other type is read as
// inconsistent data in the file.
[[nodiscard]] std::string occt_failure_words(std::string_view type_name);

// How the faces are meshed. Each face and each edge is meshed on its own, so Parallel gives the
// very nodes and triangles of Sequential, only sooner.
enum class OcctMeshing { Parallel, Sequential };

[[nodiscard]] OcctMeshData occt_read_step(const std::string& path_utf8, double linear_deflection,
                                          double angular_deflection, OcctMeshing meshing);
[[nodiscard]] OcctMeshData occt_read_iges(const std::string& path_utf8, double linear_deflection,
                                          double angular_deflection, OcctMeshing meshing);

// Turns the signals OpenCASCADE can raise (access violations, floating-point faults) into its own
// exceptions, so they come back as the record's error. Process-wide: called once by the import
// worker process, never by the program's main process.
void occt_catch_signals();
