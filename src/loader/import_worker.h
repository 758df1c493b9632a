// STEP and IGES import in a worker process of our own. A damaged CAD file can make OpenCASCADE
// overflow the stack, write through a bad pointer or loop for good; none of that is survivable
// inside the program. So the program starts itself again in an import mode, the worker reads and
// meshes the file with the same import functions (occt_read_step / occt_read_iges) and hands the
// record back through a temporary file, and the program waits for it frame by frame with a time
// limit and a cancel. A crash, a time-out or a cancel there is only a refused file here.
#pragma once
#include "app/result.h"
#include "occt_import/occt_mesh_data.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

// The first argument that starts the program as an import worker:
// `velmorandix --vx-import-worker step|iges <model> <answer file>`.
inline constexpr const char* import_worker_flag = "--vx-import-worker";

// When this start of the program is an import worker: imports, writes the answer and returns the
// exit code for main to return. Nothing for an ordinary start.
[[nodiscard]] std::optional<int> run_import_worker_if_asked(int argc, char** argv);

// The program binary that serves as worker: the running executable, unless set (test programs
// set the program's own binary).
void set_import_worker_binary(const std::filesystem::path& binary);
[[nodiscard]] std::filesystem::path import_worker_binary();

// How long a file of this size may take: one minute plus half a minute per MiB, at most one hour.
[[nodiscard]] double import_time_limit_s(std::uint64_t file_size);

// One running import worker. The destructor stops a worker that still runs.
class CadImportJob {
public:
    // Starts the worker; fails only when the process cannot be started.
    [[nodiscard]] static Result<std::unique_ptr<CadImportJob>> start(const std::filesystem::path& worker_binary,
                                                                     const std::filesystem::path& model, bool step,
                                                                     double time_limit_s);
    ~CadImportJob();
    CadImportJob(const CadImportJob&) = delete;
    CadImportJob& operator=(const CadImportJob&) = delete;

    // Looks at the worker without waiting; true once the outcome is there (then `outcome` holds the
    // record or the refusal text). Stops the worker when its time is up.
    bool poll();
    // Stops the worker; the outcome becomes the cancel text.
    void cancel();
    [[nodiscard]] const std::optional<Result<OcctMeshData>>& outcome() const { return outcome_; }
    // The outcome moved out, once `poll` said it is there.
    [[nodiscard]] Result<OcctMeshData> take_outcome() { return std::move(*outcome_); }
    [[nodiscard]] double elapsed_s() const;
    [[nodiscard]] double time_limit_s() const { return time_limit_s_; }

private:
    CadImportJob(pid_t pid, std::filesystem::path answer, double time_limit_s);
    void stop_worker();

    pid_t pid_ = -1;
    std::filesystem::path answer_;
    double time_limit_s_ = 0;
    std::chrono::steady_clock::time_point started_;
    std::optional<Result<OcctMeshData>> outcome_;
};

// The refusal texts of the worker route.
[[nodiscard]] std::string import_crashed_text(int signal);
[[nodiscard]] std::string import_timed_out_text(double seconds);
[[nodiscard]] std::string import_cancelled_text();
