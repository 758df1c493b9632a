/*
 * Runs one model load as a job that is polled until it has an outcome. The constructor settles
 * refusals and STL files on the spot; a STEP or IGES file goes to a CadImportJob, whose answer
 * poll turns into a mesh and an optional warning. Between calls the job holds either outcome_ or
 * worker_, not both, and take may be called only once the outcome is there. load_model_isolated
 * drives the same job in a blocking loop.
 */
#include "loader/model_load_job.h"

#include "loader/load_model.h"

#include <algorithm>

namespace {

std::uint64_t default_memory_limit() { return import_memory_limit_bytes(machine_memory_bytes()); }

}  // namespace

std::string library_detail_log_text(const std::string& detail) {
    return "İçe aktarma kitaplığının iletisi: " + detail;
}

void prepare_model_loading(const std::filesystem::path& worker_binary) {
    keep_import_worker_ready(worker_binary, default_memory_limit());
}

ModelLoadJob::ModelLoadJob(std::filesystem::path model, const std::filesystem::path& worker_binary,
                           std::optional<double> time_limit_s)
    : ModelLoadJob(std::move(model), worker_binary, ImportLimits{.time_limit_s = time_limit_s, .memory_limit_bytes = std::nullopt, .at_time_limit = AtTimeLimit::Refuse}) {}

ModelLoadJob::ModelLoadJob(std::filesystem::path model, const std::filesystem::path& worker_binary,
                           const ImportLimits& limits)
    : model_(std::move(model)) {
    // From here on only model_ holds the path; the parameter has been moved from.
    if (Result<void> checked = check_model_path(model_); !checked) {
        outcome_ = fail(checked.error());
        return;
    }
    const ModelFormat format = model_format_of(model_);
    if (format == ModelFormat::Stl) {
        Result<LoadedMesh> mesh = load_stl_model(model_);
        outcome_ = mesh ? Result<ModelLoaded>(ModelLoaded{std::move(*mesh), std::nullopt}) : fail(mesh.error());
        return;
    }
    // A file that is not there or cannot be read is refused here: no reader, in no process, sees it.
    const Result<std::uint64_t> size = check_model_file(model_);
    if (!size) {
        outcome_ = fail(size.error());
        return;
    }
    // Kept for poll, which needs the format when the answer arrives.
    step_ = format == ModelFormat::Step;
    // A given limit of 0 stays 0, meaning none; only an unset one gets the default.
    const std::uint64_t memory_limit = limits.memory_limit_bytes.value_or(default_memory_limit());
    Result<std::unique_ptr<CadImportJob>> job =
        CadImportJob::start(worker_binary, model_, step_, limits.time_limit_s.value_or(import_time_limit_s(*size)),
                            memory_limit, limits.at_time_limit);
    if (!job) {
        outcome_ = fail(job.error());
        return;
    }
    worker_ = std::move(*job);
}

bool ModelLoadJob::poll() {
    if (outcome_) return true;
    if (!worker_ || !worker_->poll()) return false;
    Result<OcctMeshData> answer = worker_->take_outcome();
    if (!answer) {
        outcome_ = fail(answer.error());
    } else {
        OcctMeshData data = std::move(*answer);
        // The detail and the warning must be taken before `data` moves into mesh_from_import. For
        // a record that carries an error the warning is dropped and only the detail survives.
        library_detail_ = std::move(data.error_detail);
        std::optional<std::string> warning = partial_import_warning(data);
        Result<LoadedMesh> mesh = mesh_from_import(std::move(data), step_ ? ModelFormat::Step : ModelFormat::Iges);
        outcome_ = mesh ? Result<ModelLoaded>(ModelLoaded{std::move(*mesh), std::move(warning)}) : fail(mesh.error());
    }
    // From now on elapsed_s and time_limit_s return 0.
    worker_.reset();
    return true;
}

void ModelLoadJob::cancel() {
    // A finished load keeps its outcome; cancelling it changes nothing.
    if (outcome_ || !worker_) return;
    worker_->cancel();
    // Read after the worker's cancel, which settles its text, and before the reset destroys the
    // worker.
    outcome_ = fail(worker_->outcome()->error());
    worker_.reset();
}

void ModelLoadJob::wait(double at_most_s) const {
    if (!outcome_ && worker_) worker_->wait(at_most_s);
}

bool ModelLoadJob::is_at_time_limit() const { return worker_ && worker_->is_at_time_limit(); }

void ModelLoadJob::keep_waiting() {
    if (worker_) worker_->keep_waiting();
}

// Needs outcome_ to be set. The optional stays engaged after the move, so done() remains true
// although the content is gone.
Result<ModelLoaded> ModelLoadJob::take() { return std::move(*outcome_); }

double ModelLoadJob::elapsed_s() const { return worker_ ? worker_->elapsed_s() : 0.0; }

double ModelLoadJob::time_limit_s() const { return worker_ ? worker_->time_limit_s() : 0.0; }

Result<ModelLoaded> load_model_isolated(const std::filesystem::path& model, const std::filesystem::path& worker_binary,
                                        std::optional<double> time_limit_s) {
    return load_model_isolated(model, worker_binary, ImportLimits{.time_limit_s = time_limit_s, .memory_limit_bytes = std::nullopt, .at_time_limit = AtTimeLimit::Refuse});
}

Result<ModelLoaded> load_model_isolated(const std::filesystem::path& model, const std::filesystem::path& worker_binary,
                                        const ImportLimits& limits) {
    ImportLimits unattended = limits;
    unattended.at_time_limit = AtTimeLimit::Refuse;
    // With a limit of 2 s and 1.5 s elapsed the loop below waits up to 0.5 s; past the limit the
    // difference turns negative and the floor of 1 ms keeps it from spinning.
    ModelLoadJob job(model, worker_binary, unattended);
    // Woken by the worker's end, or at its time limit at the latest.
    while (!job.poll()) job.wait(std::max(job.time_limit_s() - job.elapsed_s(), 0.001));
    return job.take();
}
