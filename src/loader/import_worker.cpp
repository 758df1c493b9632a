#include "loader/import_worker.h"

#include "app/data_dir.h"
#include "app/read_file.h"
#include "loader/import_record.h"
#include "loader/load_model.h"
#include "occt_import/import_shape.h"
#include "platform/os/process.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::mutex binary_mutex;
std::optional<fs::path> binary_override;
std::atomic<std::uint64_t> answer_counter{0};

// The answer file can be as large as the mesh; it is ours, so only a sane bound applies.
constexpr std::uint64_t answer_limit = std::uint64_t{8} << 30;

fs::path answer_path() {
    std::error_code ec;
    fs::path dir = fs::temp_directory_path(ec);
    if (ec) dir = "/tmp";
    return dir / fmt::format("vx-import-{}-{}.bin", os::process_id(), answer_counter.fetch_add(1));
}

}  // namespace

std::optional<int> run_import_worker_if_asked(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], import_worker_flag) != 0) return std::nullopt;
    if (argc != 5) return 2;
    const std::string_view format = argv[2];
    const std::string model = argv[3];
    occt_catch_signals();
    const OcctMeshData data = format == "step"
                                  ? occt_read_step(model, cad_linear_deflection_mm, cad_angular_deflection_rad)
                                  : occt_read_iges(model, cad_linear_deflection_mm, cad_angular_deflection_rad);
    // The program reads the answer only after this process ended with 0, so no flush and no rename:
    // a half-written answer never ends with 0.
    return write_new_file(argv[4], encode_import_record(data)) ? 3 : 0;
}

void set_import_worker_binary(const fs::path& binary) {
    std::lock_guard lock(binary_mutex);
    binary_override = binary;
}

fs::path import_worker_binary() {
    {
        std::lock_guard lock(binary_mutex);
        if (binary_override) return *binary_override;
    }
    return os::executable_path();
}

double import_time_limit_s(std::uint64_t file_size) {
    const double mib = static_cast<double>(file_size) / double(1 << 20);
    return std::min(60.0 + 30.0 * mib, 3600.0);
}

namespace {

// The signal in the program's own words, in Turkish like every text it shows.
std::string signal_word(int signal) {
    switch (signal) {
    case SIGSEGV: return "bellek erişim hatası";
    case SIGBUS: return "veri yolu hatası";
    case SIGFPE: return "aritmetik hata";
    case SIGILL: return "geçersiz komut";
    case SIGABRT: return "acil durdurma";
    case SIGKILL: return "zorla sonlandırıldı";
    case SIGTERM: return "sonlandırıldı";
    default: return fmt::format("sinyal {}", signal);
    }
}

}  // namespace

std::string import_crashed_text(int signal) {
    return fmt::format("İçe aktarma çöktü ({}) — dosya bozuk; model yüklenmedi.", signal_word(signal));
}

std::string import_timed_out_text(double seconds) {
    return fmt::format("İçe aktarma {} saniyede bitmedi ve durduruldu — dosya bozuk ya da çok karmaşık; model yüklenmedi.",
                       static_cast<long long>(seconds));
}

std::string import_cancelled_text() { return "İçe aktarma iptal edildi; model yüklenmedi."; }

Result<std::unique_ptr<CadImportJob>> CadImportJob::start(const fs::path& worker_binary, const fs::path& model,
                                                          bool step, double time_limit_s) {
    const fs::path answer = answer_path();
    // Everything the child needs is made before fork: after it only async-signal-safe calls.
    std::string binary = worker_binary.native(), format = step ? "step" : "iges", model_arg = model.native(),
                answer_arg = answer.native();
    std::string flag = import_worker_flag;
    char* args[] = {binary.data(), flag.data(), format.data(), model_arg.data(), answer_arg.data(), nullptr};
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) return fail(fmt::format("İçe aktarma başlatılamadı: {}", std::strerror(errno)));
    if (pid == 0) {
        // The worker ends with the program, and its chatter goes nowhere.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(126);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execv(args[0], args);
        ::_exit(127);
    }
    return std::unique_ptr<CadImportJob>(new CadImportJob(pid, answer, time_limit_s));
}

CadImportJob::CadImportJob(pid_t pid, fs::path answer, double time_limit_s)
    : pid_(pid), answer_(std::move(answer)), time_limit_s_(time_limit_s), started_(std::chrono::steady_clock::now()) {}

CadImportJob::~CadImportJob() {
    stop_worker();
    std::error_code ignored;
    fs::remove(answer_, ignored);
}

void CadImportJob::stop_worker() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

double CadImportJob::elapsed_s() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

void CadImportJob::cancel() {
    if (outcome_) return;
    stop_worker();
    outcome_ = fail(import_cancelled_text());
}

bool CadImportJob::poll() {
    if (outcome_) return true;
    int status = 0;
    const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
    if (ended == 0) {
        if (elapsed_s() <= time_limit_s_) return false;
        stop_worker();
        outcome_ = fail(import_timed_out_text(time_limit_s_));
        return true;
    }
    pid_ = -1;
    if (ended < 0) {
        outcome_ = fail(fmt::format("İçe aktarma işlemi kayboldu: {}", std::strerror(errno)));
    } else if (WIFSIGNALED(status)) {
        outcome_ = fail(import_crashed_text(WTERMSIG(status)));
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome_ = fail(code == 127 ? std::string("İçe aktarma işlemi başlatılamadı; model yüklenmedi.")
                                    : fmt::format("İçe aktarma işlemi hata koduyla bitti ({}); model yüklenmedi.", code));
    } else {
        Result<std::string> bytes = read_whole_file(answer_, answer_limit);
        outcome_ = bytes ? decode_import_record(*bytes) : Result<OcctMeshData>(fail(bytes.error()));
    }
    std::error_code ignored;
    fs::remove(answer_, ignored);
    return true;
}
