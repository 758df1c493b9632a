// Loading a model the way the program does it: STL in this process (our own reader), STEP and IGES
// in the import worker process (loader/import_worker.h). The path checks and STL finish at once;
// a CAD file finishes when the worker has answered, crashed, run out of time or been cancelled.
#pragma once
#include "basics/result.h"
#include "loader/import_worker.h"
#include "loader/loaded_mesh.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// What the job runs under. Unset limits come from the file's size and the machine's memory.
struct ImportLimits {
    std::optional<double> time_limit_s;
    std::optional<std::uint64_t> memory_limit_bytes;  // 0: none
    AtTimeLimit at_time_limit = AtTimeLimit::Refuse;
};

struct ModelLoaded {
    LoadedMesh mesh;
    std::optional<std::string> warning;  // the file loaded only in part
};

class ModelLoadJob {
public:
    // Starts loading `model`; `time_limit_s` replaces the limit that grows with the file size.
    ModelLoadJob(std::filesystem::path model, const std::filesystem::path& worker_binary,
                 std::optional<double> time_limit_s = std::nullopt);
    ModelLoadJob(std::filesystem::path model, const std::filesystem::path& worker_binary, const ImportLimits& limits);

    // Looks at the worker without waiting; true once the outcome is there.
    bool poll();
    // Blocks until the worker ends or `at_most_s` has passed; at once when there is none.
    void wait(double at_most_s) const;
    // Stops the load: the cancel text, or the time-out text while the user is asked whether to wait.
    void cancel();
    // The worker ran past its time limit and the user is asked whether to wait longer; `keep_waiting`
    // is the answer "yes", `cancel` the answer "no".
    [[nodiscard]] bool is_at_time_limit() const;
    void keep_waiting();
    [[nodiscard]] bool done() const { return outcome_.has_value(); }
    // The outcome, once done (moved out: call once).
    [[nodiscard]] Result<ModelLoaded> take();

    [[nodiscard]] const std::filesystem::path& model_path() const { return model_; }
    // The import library's own text behind a refusal, for the log (never shown as the refusal
    // itself); empty when there is none.
    [[nodiscard]] const std::string& library_detail() const { return library_detail_; }
    [[nodiscard]] double elapsed_s() const;
    [[nodiscard]] double time_limit_s() const;

private:
    std::filesystem::path model_;
    std::unique_ptr<CadImportJob> worker_;
    bool step_ = true;
    std::string library_detail_;
    std::optional<Result<ModelLoaded>> outcome_;
};

// The log's line for a library's own text behind a refusal: "İçe aktarma kitaplığının iletisi: {}".
[[nodiscard]] std::string library_detail_log_text(const std::string& detail);

// Starts the import worker of the next CAD file ahead, under the limits a job without limits of its
// own gets, so that opening a file does not wait for the worker's libraries to load.
void prepare_model_loading(const std::filesystem::path& worker_binary);

// The same, waiting for the outcome (for tests and tools that have no frames to draw).
[[nodiscard]] Result<ModelLoaded> load_model_isolated(const std::filesystem::path& model,
                                                      const std::filesystem::path& worker_binary,
                                                      std::optional<double> time_limit_s = std::nullopt);
// The same under the given limits; nobody is there to answer, so a job that would ask refuses.
[[nodiscard]] Result<ModelLoaded> load_model_isolated(const std::filesystem::path& model,
                                                      const std::filesystem::path& worker_binary,
                                                      const ImportLimits& limits);
