// Loading a model the way the program does it: STL in this process (our own reader), STEP and IGES
// in the import worker process (loader/import_worker.h). The path checks and STL finish at once;
// a CAD file finishes when the worker has answered, crashed, run out of time or been cancelled.
#pragma once
#include "app/result.h"
#include "loader/import_worker.h"
#include "loader/loaded_mesh.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

struct ModelLoaded {
    LoadedMesh mesh;
    std::optional<std::string> warning;  // the file loaded only in part
};

class ModelLoadJob {
public:
    // Starts loading `model`; `time_limit_s` replaces the limit that grows with the file size.
    ModelLoadJob(std::filesystem::path model, const std::filesystem::path& worker_binary,
                 std::optional<double> time_limit_s = std::nullopt);

    // Looks at the worker without waiting; true once the outcome is there.
    bool poll();
    void cancel();
    [[nodiscard]] bool done() const { return outcome_.has_value(); }
    // The outcome, once done (moved out: call once).
    [[nodiscard]] Result<ModelLoaded> take();

    [[nodiscard]] const std::filesystem::path& model_path() const { return model_; }
    [[nodiscard]] double elapsed_s() const;
    [[nodiscard]] double time_limit_s() const;

private:
    std::filesystem::path model_;
    std::unique_ptr<CadImportJob> worker_;
    bool step_ = true;
    std::optional<Result<ModelLoaded>> outcome_;
};

// The same, waiting for the outcome (for tests and tools that have no frames to draw).
[[nodiscard]] Result<ModelLoaded> load_model_isolated(const std::filesystem::path& model,
                                                      const std::filesystem::path& worker_binary,
                                                      std::optional<double> time_limit_s = std::nullopt);
