// The worker's side of the import worker: read and mesh one file, write the answer. Kept apart from
// the program's side, so that the lean worker executable links only this and the CAD readers.
#include "loader/import_worker.h"

#include "loader/import_job.h"
#include "loader/import_record.h"
#include "loader/load_model.h"
#include "loader/model_file.h"
#include "loader/out_of_memory_watch.h"
#include "occt_import/import_shape.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The most memory this process has held resident, from the kernel's own account.
std::uint64_t peak_resident_bytes() {
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
}

// OpenCASCADE catches its own out-of-memory failures in many places and carries on, turning them
// into failed entities or a failed read. So an import that did not come out whole is taken for a
// lack of memory, not a damaged file, when an allocation failed on the way, or when the worker's
// memory came close to its limit (an allocation the kernel refused outright shows in neither the
// resident memory nor an exception when a library checks for it without throwing).
bool ran_short_of_memory(const OcctMeshData& data) {
    if (data.out_of_memory) return true;
    const bool whole = data.error.empty() && data.entities_failed == 0 &&
                       data.roots_transferred >= data.roots_total && !missing_faces_of(data);
    if (whole) return false;
    if (out_of_memory_was_thrown()) return true;
    rlimit limit{};
    if (::getrlimit(RLIMIT_DATA, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
    const std::uint64_t margin = std::max<std::uint64_t>(limit.rlim_cur / 8, std::uint64_t{16} << 20);
    return peak_resident_bytes() + margin >= limit.rlim_cur;
}

// The job a worker started ahead is handed on its standard input. Nothing when the program went
// away or dismissed it, or sent something that is no job.
std::optional<ImportJobFields> read_handed_job() {
    std::string text;
    char buffer[4096];
    for (;;) {
        const DecodedImportJob job = decode_import_job(text);
        if (job.state == ImportJobState::Complete) return job.fields;
        if (job.state == ImportJobState::Broken) return std::nullopt;
        const ssize_t n = ::read(0, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// The model's own refusal, before any reader opens it: the same checks the program made, again,
// since the file may have changed in between.
std::optional<std::string> model_refusal(const std::string& model) {
    if (const std::optional<unsigned char> c = path_control_character(model)) return path_control_character_text(*c);
    if (Result<std::uint64_t> file = check_model_file(model); !file) return file.error();
    return std::nullopt;
}

int import_one_file(std::string_view format, const std::string& model, const std::string& answer) {
    // The worker writes its own answer file and nothing else: a job naming any other place is no
    // job of the program's.
    if ((format != "step" && format != "iges") || !is_own_answer_path(answer)) return import_bad_job_exit_code;
    if (const std::optional<std::string> refusal = model_refusal(model)) {
        OcctMeshData refused;
        refused.error = *refusal;
        const std::error_code written = write_import_record(answer, refused);
        return written ? import_exit_code_for_unwritten_answer(written) : 0;
    }
    occt_catch_signals();
    // Under its memory limit an allocation may fail anywhere, also where no one expects it: end
    // with the code that says so instead of unwinding through half-built OpenCASCADE state.
    std::set_new_handler([] { ::_exit(import_out_of_memory_exit_code); });
    const OcctMeshData data = format == "step"
                                  ? occt_read_step(model, cad_linear_deflection_mm, cad_angular_deflection_rad)
                                  : occt_read_iges(model, cad_linear_deflection_mm, cad_angular_deflection_rad);
    if (ran_short_of_memory(data)) return import_out_of_memory_exit_code;
    // The program reads the answer only after this process ended with 0, so no flush and no rename:
    // a half-written answer never ends with 0.
    const std::error_code written = write_import_record(answer, data);
    return written ? import_exit_code_for_unwritten_answer(written) : 0;
}

}  // namespace

int import_exit_code_for_unwritten_answer(std::error_code error) {
    const bool is_system = error.category() == std::system_category() || error.category() == std::generic_category();
    const bool no_space = is_system && (error.value() == ENOSPC || error.value() == EDQUOT);
    return no_space ? import_disk_full_exit_code : import_answer_unwritten_exit_code;
}

std::optional<int> run_import_worker_if_asked(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], import_worker_ready_flag) == 0) {
        const std::optional<ImportJobFields> job = read_handed_job();
        if (!job) return 0;
        const auto& [format, model, answer] = *job;
        return import_one_file(format, model, answer);
    }
    if (argc < 2 || std::strcmp(argv[1], import_worker_flag) != 0) return std::nullopt;
    if (argc != 5) return import_bad_job_exit_code;
    return import_one_file(argv[2], argv[3], argv[4]);
}
