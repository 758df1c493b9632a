// Loading models: our whole load_model of the largest STEP and the largest IGES file in the shared
// data folder against a bare OpenCASCADE read and single-threaded mesh of the same file, and a
// generated binary STL of 1,000,000 triangles against assimp's loader, in one run. Without the
// shared data folder the STEP and IGES pairs are left out (and say so).
#include "bench/bench_support.h"
#include "loader/load_model.h"
#include "loader/model_load_job.h"
#include "loader/model_file.h"
#include "loader/stl_reader.h"
#include "occt_import/bare_import.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <fmt/core.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <regex>
#include <string_view>

namespace {

// The --benchmark_filter of the command line ("-" in front: all but those), so that a run of some
// rows skips the mesh comparisons of the others, which take longer than the rows themselves.
std::string row_filter;

bool row_selected(const std::string& name) {
    if (row_filter.empty() || row_filter == "all" || row_filter == ".") return true;
    const bool negated = row_filter.front() == '-';
    const bool found = std::regex_search(name, std::regex(negated ? row_filter.substr(1) : row_filter));
    return found != negated;
}


// The largest file under <shared data>/<folder> with one of the extensions, if any.
std::optional<std::filesystem::path> largest_file(const char* folder, std::initializer_list<std::string_view> extensions) {
    const std::filesystem::path data = bench::shared_data_dir();
    std::error_code error;
    if (data.empty() || !std::filesystem::is_directory(data / folder, error)) {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> largest;
    std::uintmax_t largest_size = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data / folder)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && std::find(extensions.begin(), extensions.end(), extension) != extensions.end() &&
            (!largest || entry.file_size() > largest_size)) {
            largest = entry.path();
            largest_size = entry.file_size();
        }
    }
    return largest;
}

void load_model_ours(benchmark::State& state, const std::filesystem::path& path) {
    std::size_t triangles = 0;
    for (auto _ : state) {
        const Result<LoadedMesh> mesh = load_model(path);
        if (!mesh) {
            state.SkipWithError(mesh.error().c_str());
            break;
        }
        triangles = mesh->triangles.size();
    }
    state.counters["triangles"] = double(triangles);
}

void cad_bare_occt(benchmark::State& state, const std::filesystem::path& path, bool step) {
    BareOcctMesh mesh;
    for (auto _ : state) {
        mesh = step ? occt_bare_read_and_mesh_step(path.string(), cad_linear_deflection_mm, cad_angular_deflection_rad)
                    : occt_bare_read_and_mesh_iges(path.string(), cad_linear_deflection_mm, cad_angular_deflection_rad);
        if (!mesh.is_read) {
            state.SkipWithError("OpenCASCADE could not read the file");
            break;
        }
    }
    state.counters["triangles"] = double(mesh.triangle_count);
}

// The same peer in a fresh process per repetition (occt_peer_once), timed from its read to its
// mesh: cold as the worker road always is, where the in-process peer runs on a heap and reader
// tables that the repetitions before it have warmed.
void cad_bare_occt_cold(benchmark::State& state, const std::filesystem::path& path, bool step) {
    std::size_t triangles = 0;
    const std::string command =
        fmt::format("'{}' {} '{}' 2>/dev/null", VX_OCCT_PEER_ONCE_PATH, step ? "step" : "iges", path.string());
    for (auto _ : state) {
        FILE* out = ::popen(command.c_str(), "r");
        double seconds = -1;
        char line[512];
        while (out != nullptr && std::fgets(line, sizeof line, out) != nullptr) {
            (void)std::sscanf(line, "vx-peer %lf %zu", &seconds, &triangles);
        }
        if (out == nullptr || ::pclose(out) != 0 || seconds < 0) {
            state.SkipWithError("OpenCASCADE could not read the file");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["triangles"] = double(triangles);
}

// Our STL reader alone: the file's bytes and the parse, as load_model reads them, but no tree.
void stl_parse_ours(benchmark::State& state, const std::filesystem::path& path) {
    std::size_t triangles = 0;
    for (auto _ : state) {
        const Result<FileBytes> bytes = read_model_file(path);
        const Result<LoadedMesh> mesh =
            bytes ? parse_stl(std::string_view(bytes->data(), bytes->size())) : Result<LoadedMesh>(fail(bytes.error()));
        if (!mesh) {
            state.SkipWithError(mesh.error().c_str());
            break;
        }
        triangles = mesh->triangles.size();
    }
    state.counters["triangles"] = double(triangles);
}

// assimp's loader with no post-processing steps: what it must do to hand over the triangles.
void stl_assimp(benchmark::State& state, const std::filesystem::path& path) {
    std::size_t triangles = 0;
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(path.string(), 0);
        if (scene == nullptr || scene->mNumMeshes == 0) {
            state.SkipWithError(importer.GetErrorString());
            break;
        }
        triangles = 0;
        for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
            triangles += scene->mMeshes[m]->mNumFaces;
        }
    }
    state.counters["triangles"] = double(triangles);
}

// The road the program takes: the import worker process, its answer file and the decoding.
void load_model_isolated_ours(benchmark::State& state, const std::filesystem::path& path) {
    std::size_t triangles = 0;
    for (auto _ : state) {
        const Result<ModelLoaded> loaded = load_model_isolated(path, VX_IMPORT_WORKER_PATH);
        if (!loaded) {
            state.SkipWithError(loaded.error().c_str());
            break;
        }
        triangles = loaded->mesh.triangles.size();
    }
    state.counters["triangles"] = double(triangles);
}

// Whether the worker's answer decodes to the very mesh the in-process load makes.
void say_whether_meshes_match(const std::filesystem::path& path) {
    const Result<LoadedMesh> in_process = load_model(path);
    const Result<ModelLoaded> isolated = load_model_isolated(path, VX_IMPORT_WORKER_PATH);
    if (!in_process || !isolated) {
        fmt::print("{}: not compared, a load failed\n", path.filename().string());
        return;
    }
    const bool same = in_process->triangles == isolated->mesh.triangles &&
                      in_process->tri_face == isolated->mesh.tri_face && in_process->faces == isolated->mesh.faces;
    fmt::print("{}: worker mesh {} the in-process mesh ({} triangles)\n", path.filename().string(),
               same ? "identical to" : "DIFFERS from", in_process->triangles.size());
}

// Registers the program's loading road and the bare OpenCASCADE read of `file` under `tag`. Every
// run of the road starts a fresh worker, so its goal is set against the peer run cold as well (a
// fresh process each time); the in-process peer, warmed by its own repetitions, is shown beside it.
// `with_peer`: register the in-process peer's row too (a pair of register_cad has it already).
void register_isolated(const std::string& tag, const std::filesystem::path& file, bool step, bool with_peer,
                       std::vector<bench::RatioPair>& pairs) {
    const std::string ours = tag + "/load_model_isolated";
    if (row_selected(ours)) say_whether_meshes_match(file);
    const std::string peer = tag + "/bare_occt";
    const std::string cold_peer = tag + "/bare_occt_cold";
    bench::register_timed(ours, 3, [file](benchmark::State& s) { load_model_isolated_ours(s, file); });
    bench::register_timed(cold_peer, 3, [file, step](benchmark::State& s) { cad_bare_occt_cold(s, file, step); },
                          false)
        ->UseManualTime();
    if (with_peer) {
        bench::register_timed(peer, 3, [file, step](benchmark::State& s) { cad_bare_occt(s, file, step); });
    }
    pairs.push_back({ours, cold_peer, "OpenCASCADE read + 1-thread mesh, each run cold", 0.8});
    pairs.push_back({ours, peer, "OpenCASCADE read + 1-thread mesh, warmed in process"});
}

// Registers our load and the bare OpenCASCADE one of the largest file in `folder`.
void register_cad(const char* folder, std::initializer_list<std::string_view> extensions, bool step,
                  std::vector<bench::RatioPair>& pairs) {
    const std::optional<std::filesystem::path> file = largest_file(folder, extensions);
    if (!file) {
        fmt::print("{}: left out, no shared data folder with {}/ (set VX_SHARED_DATA_DIR)\n", folder, folder);
        return;
    }
    fmt::print("{} file: {} ({} bytes)\n", folder, file->string(), std::filesystem::file_size(*file));
    const std::string ours = std::string(folder) + "/load_model_ours";
    const std::string peer = std::string(folder) + "/bare_occt";
    bench::register_timed(ours, 3, [file](benchmark::State& s) { load_model_ours(s, *file); });
    bench::register_timed(peer, 3, [file, step](benchmark::State& s) { cad_bare_occt(s, *file, step); });
    pairs.push_back({ours, peer, "OpenCASCADE read + 1-thread mesh", 0.8});
    register_isolated(folder, *file, step, false, pairs);
}

}  // namespace

int main(int argc, char** argv) {
    constexpr std::string_view filter_flag = "--benchmark_filter=";
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).starts_with(filter_flag)) row_filter = argv[i] + filter_flag.size();
    }
    std::vector<bench::RatioPair> pairs;
    register_cad("step", {".stp", ".step"}, true, pairs);
    register_cad("iges", {".igs", ".iges"}, false, pairs);
    // The dense IGES part of about a million triangles that users wait for.
    if (const std::filesystem::path hammer = bench::shared_data_dir() / "iges" / "hammer.iges";
        !bench::shared_data_dir().empty() && std::filesystem::exists(hammer)) {
        register_isolated("iges/hammer", hammer, false, true, pairs);
    }
    const bench::TempDir temp;
    const std::filesystem::path stl = temp.path() / "torus_1M.stl";
    bench::write_binary_stl(stl, bench::bumpy_torus(1000, 500));  // 1,000,000 triangles
    fmt::print("STL file: {} ({} bytes)\n", stl.string(), std::filesystem::file_size(stl));
    bench::register_timed("stl_1M/load_model_ours", 5, [stl](benchmark::State& s) { load_model_ours(s, stl); });
    bench::register_timed("stl_1M/parse_ours", 5, [stl](benchmark::State& s) { stl_parse_ours(s, stl); });
    bench::register_timed("stl_1M/assimp", 5, [stl](benchmark::State& s) { stl_assimp(s, stl); });
    pairs.push_back({"stl_1M/load_model_ours", "stl_1M/assimp", "assimp"});
    pairs.push_back({"stl_1M/parse_ours", "stl_1M/assimp", "assimp"});
    return bench::run_and_print_ratios(argc, argv, "model_load_bench", pairs);
}
