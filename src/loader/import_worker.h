// STEP and IGES import in a worker process of our own. A damaged CAD file can make OpenCASCADE
// overflow the stack, write through a bad pointer or loop for good; none of that is survivable
// inside the program. So the program starts itself again in an import mode, the worker reads and
// meshes the file with the same import functions (occt_read_step / occt_read_iges) and hands the
// record back through a temporary file, and the program waits for it frame by frame with a time
// limit and a cancel. A crash, a time-out or a cancel there is only a refused file here.
#pragma once
#include "basics/result.h"
#include "occt_import/occt_mesh_data.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <system_error>
#include <vector>

// The exit codes of a worker that could not do its job: a job not in the form or asking it to
// write anywhere but its own answer file, an answer it could not write, its memory limit, and an
// answer it could not write for want of disk space.
inline constexpr int import_bad_job_exit_code = 2;
inline constexpr int import_answer_unwritten_exit_code = 3;
inline constexpr int import_out_of_memory_exit_code = 4;
inline constexpr int import_disk_full_exit_code = 5;
// The code for an answer that could not be written with this error: disk full (no space, or the
// user's quota spent), or any other failure.
[[nodiscard]] int import_exit_code_for_unwritten_answer(std::error_code error);

// The first argument that starts the program as an import worker:
// `velmorandix --vx-import-worker step|iges <model> <answer file>`.
inline constexpr const char* import_worker_flag = "--vx-import-worker";
// The one argument of a worker started ahead of its job (`velmorandix --vx-import-worker-ready`):
// its libraries are loaded and bound while nobody waits, and it reads the job from its standard
// input (format, model and answer path in the form of loader/import_job.h), or ends when that
// closes.
inline constexpr const char* import_worker_ready_flag = "--vx-import-worker-ready";

// When this start of the program is an import worker: imports, writes the answer and returns the
// exit code for main to return. Nothing for an ordinary start.
[[nodiscard]] std::optional<int> run_import_worker_if_asked(int argc, char** argv);

// The lean worker executable, installed beside the program: it takes the same arguments and links
// only the CAD readers, so it starts in a fraction of the program's time.
inline constexpr const char* import_worker_executable_name = "velmorandix-import";

// The worker for a program at `program`: the lean worker beside it when that file is there, else
// the program itself.
[[nodiscard]] std::filesystem::path import_worker_beside(const std::filesystem::path& program);

// The binary that serves as worker: import_worker_beside the running executable, unless set (test
// programs set a binary of their own).
void set_import_worker_binary(const std::filesystem::path& binary);
[[nodiscard]] std::filesystem::path import_worker_binary();

// The environment the worker starts with: `environment` (the program's own, null-terminated) with
// the worker's allocator settings added to GLIBC_TUNABLES; tunables already set there are kept and
// win over ours.
[[nodiscard]] std::vector<std::string> import_worker_environment(char* const* environment);

// How long a file of this size may take before the user is asked whether to wait longer: one
// minute plus half a minute per MiB, at most one hour.
[[nodiscard]] double import_time_limit_s(std::uint64_t file_size);
// The worker's memory limit (heap and other private writable memory) on a machine with this much
// physical memory: half of it (the program needs about as much again to take the mesh over), at
// least 1 GiB. 0 (unknown memory) gives no limit.
[[nodiscard]] std::uint64_t import_memory_limit_bytes(std::uint64_t physical_memory_bytes);
// Whether the worker is started under its memory limit: not in a build with AddressSanitizer or
// ThreadSanitizer, whose shadow memory counts as the worker's data, so that any limit would stop it
// at its start. There the sanitizer's own allocator bounds the worker, and a limit is not refused.
[[nodiscard]] bool import_memory_limit_is_applied();
// The machine's physical memory in bytes; 0 when the system does not say.
[[nodiscard]] std::uint64_t machine_memory_bytes();

// Starts a worker ahead for the next job on `worker_binary` under `memory_limit_bytes` (0: none),
// in place of one kept for other settings. A job started for the same binary, limit and environment
// takes it, so that the user does not wait for the libraries to load, and leaves the next one
// ready. A worker kept ahead ends with the program.
void keep_import_worker_ready(const std::filesystem::path& worker_binary, std::uint64_t memory_limit_bytes);

// What a worker still running at its time limit leads to: a refusal at once (runs nobody watches:
// tools and tests), or a question to the user, who may wait longer or stop it.
enum class AtTimeLimit { Refuse, Ask };

// One running import worker. The destructor stops a worker that still runs.
class CadImportJob {
public:
    // Starts the worker under `memory_limit_bytes` of memory (0: none); fails only when the process
    // cannot be started.
    [[nodiscard]] static Result<std::unique_ptr<CadImportJob>> start(const std::filesystem::path& worker_binary,
                                                                     const std::filesystem::path& model, bool step,
                                                                     double time_limit_s,
                                                                     std::uint64_t memory_limit_bytes = 0,
                                                                     AtTimeLimit at_time_limit = AtTimeLimit::Refuse);
    ~CadImportJob();
    CadImportJob(const CadImportJob&) = delete;
    CadImportJob& operator=(const CadImportJob&) = delete;

    // Looks at the worker without waiting; true once the outcome is there (then `outcome` holds the
    // record or the refusal text). When its time is up the worker is stopped, or, when the job asks,
    // it goes on running while `is_at_time_limit` waits for the user's answer.
    bool poll();
    // Stops the worker; the outcome becomes the cancel text, or the time-out text when the user was
    // being asked whether to wait longer (stopping then is the answer "no").
    void cancel();
    // Blocks until the worker ends or `at_most_s` has passed, whichever comes first; `poll` then
    // takes the outcome. For callers with nothing else to do: no polling interval is lost.
    void wait(double at_most_s) const;
    [[nodiscard]] bool is_at_time_limit() const { return is_at_time_limit_; }
    // The answer "wait": the limit moves one first limit's length past now.
    void keep_waiting();
    [[nodiscard]] const std::optional<Result<OcctMeshData>>& outcome() const { return outcome_; }
    // The outcome moved out, once `poll` said it is there.
    [[nodiscard]] Result<OcctMeshData> take_outcome() { return std::move(*outcome_); }
    [[nodiscard]] double elapsed_s() const;
    [[nodiscard]] double time_limit_s() const { return time_limit_s_; }

private:
    CadImportJob(pid_t pid, std::filesystem::path answer, double time_limit_s, std::uint64_t memory_limit_bytes,
                 AtTimeLimit at_time_limit);
    void stop_worker();
    void close_pid_fd();
    void stop_at_time_limit();

    pid_t pid_ = -1;
    int pid_fd_ = -1;  // readable once the worker has ended; -1 where the system has none
    std::filesystem::path answer_;
    double time_limit_s_ = 0;
    double first_time_limit_s_ = 0;
    std::uint64_t memory_limit_bytes_ = 0;
    AtTimeLimit at_time_limit_ = AtTimeLimit::Refuse;
    bool is_at_time_limit_ = false;
    std::chrono::steady_clock::time_point started_;
    std::optional<Result<OcctMeshData>> outcome_;
};

// The refusal texts of the worker route.
[[nodiscard]] std::string import_crashed_text(int signal);
[[nodiscard]] std::string import_timed_out_text(double seconds);
[[nodiscard]] std::string import_cancelled_text();
[[nodiscard]] std::string import_out_of_memory_text(std::uint64_t memory_limit_bytes);
// The refusal for a worker that ended with `exit_code` (not 0).
[[nodiscard]] std::string import_exit_code_text(int exit_code, std::uint64_t memory_limit_bytes);
