#include "loader/import_worker.h"

#include "basics/os_error_text.h"
#include "loader/import_job.h"
#include "loader/import_record.h"
#include "platform/os/process.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::mutex binary_mutex;
std::optional<fs::path> binary_override;

// The worker's allocator, through glibc's tunables in its environment: the heap is backed by huge
// pages where the kernel grants them for the asking (transparent huge pages in "madvise" mode),
// blocks up to 32 MiB come from the heap rather than from mappings of their own, and freed memory
// stays with the process, which ends right after the import anyway. Meshing allocates and frees
// small nodes by the million: with 4 KiB pages a fresh process spends a fifth of a small part's
// import in page faults and loses more in address translation. None of this changes what the
// import computes, and the memory limit still counts the same heap.
constexpr std::string_view worker_malloc_tunables =
    "glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=4294967296";

}  // namespace

std::vector<std::string> import_worker_environment(char* const* environment) {
    std::vector<std::string> out;
    std::string tunables(worker_malloc_tunables);
    constexpr std::string_view key = "GLIBC_TUNABLES=";
    for (char* const* entry = environment; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (text.starts_with(key)) {
            // Tunables of the user's own come after ours, so that theirs win.
            if (text.size() > key.size()) tunables.append(":").append(text.substr(key.size()));
            continue;
        }
        out.emplace_back(text);
    }
    out.push_back(std::string(key) + tunables);
    return out;
}

void set_import_worker_binary(const fs::path& binary) {
    std::lock_guard lock(binary_mutex);
    binary_override = binary;
}

fs::path import_worker_beside(const fs::path& program) {
    fs::path lean = program.parent_path() / import_worker_executable_name;
    std::error_code ec;
    return fs::is_regular_file(lean, ec) && ::access(lean.c_str(), X_OK) == 0 ? lean : program;
}

fs::path import_worker_binary() {
    {
        std::lock_guard lock(binary_mutex);
        if (binary_override) return *binary_override;
    }
    return import_worker_beside(os::executable_path());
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

std::uint64_t import_memory_limit_bytes(std::uint64_t physical_memory_bytes) {
    if (physical_memory_bytes == 0) return 0;
    return std::max(physical_memory_bytes / 2, std::uint64_t{1} << 30);
}

bool import_memory_limit_is_applied() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

std::uint64_t machine_memory_bytes() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page_size = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page_size <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

std::string import_crashed_text(int signal) {
    return fmt::format("İçe aktarma çöktü ({}) — dosya bozuk; model yüklenmedi.", signal_word(signal));
}

std::string import_timed_out_text(double seconds) {
    return fmt::format("İçe aktarma {} saniyede bitmedi ve durduruldu — dosya bozuk ya da çok karmaşık; model yüklenmedi.",
                       static_cast<long long>(seconds));
}

std::string import_cancelled_text() { return "İçe aktarma iptal edildi; model yüklenmedi."; }

std::string import_out_of_memory_text(std::uint64_t memory_limit_bytes) {
    return fmt::format("İçe aktarma bellek sınırını ({} MB) aştı ve durduruldu — dosya bozuk ya da bu bilgisayar için "
                       "çok büyük; model yüklenmedi.",
                       memory_limit_bytes >> 20);
}

std::string import_exit_code_text(int exit_code, std::uint64_t memory_limit_bytes) {
    switch (exit_code) {
    case import_out_of_memory_exit_code: return import_out_of_memory_text(memory_limit_bytes);
    case import_disk_full_exit_code:
        return "İçe aktarma sonucu yazılamadı: geçici klasörde yer kalmadı (disk dolu); model yüklenmedi.";
    case import_answer_unwritten_exit_code: return "İçe aktarma sonucu geçici klasöre yazılamadı; model yüklenmedi.";
    case 127: return "İçe aktarma işlemi başlatılamadı; model yüklenmedi.";
    default: return fmt::format("İçe aktarma işlemi hata koduyla bitti ({}); model yüklenmedi.", exit_code);
    }
}

namespace {

// A worker process with its arguments and environment, stdin from `job_input` (-1: nothing), its
// output thrown away, under the memory limit; -1 with errno set when it cannot be started.
pid_t start_worker_process(std::vector<std::string> args, std::vector<std::string> environment,
                           std::uint64_t memory_limit_bytes, int job_input) {
    // Everything the child needs is made before fork: after it only async-signal-safe calls.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> env;
    env.reserve(environment.size() + 1);
    for (std::string& entry : environment) env.push_back(entry.data());
    env.push_back(nullptr);
    const bool under_limit = memory_limit_bytes > 0 && import_memory_limit_is_applied();
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    // The worker ends with the program, and its chatter goes nowhere.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(126);
    // The data limit counts the heap and the other private writable memory, not address space
    // merely reserved: the meshing threads' malloc arenas reserve far more than they use.
    if (under_limit) {
        const rlimit limit{memory_limit_bytes, memory_limit_bytes};
        if (::setrlimit(RLIMIT_DATA, &limit) != 0) ::_exit(126);
    }
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(job_input >= 0 ? job_input : null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
    }
    ::execve(argv[0], argv.data(), env.data());
    ::_exit(127);
}

void end_process(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// The worker started ahead of the next job, and what it was started with.
struct ReadyWorker {
    pid_t pid = -1;
    int job_input = -1;  // our end of the socket the worker reads its job from
    std::string binary;
    std::uint64_t memory_limit_bytes = 0;
    std::vector<std::string> environment;  // without the binding setting added for it

    [[nodiscard]] bool serves(const std::string& other_binary, std::uint64_t other_limit,
                              const std::vector<std::string>& other_environment) const {
        return binary == other_binary && memory_limit_bytes == other_limit && environment == other_environment;
    }
    void dismiss() {
        if (job_input >= 0) ::close(job_input);
        if (pid > 0) end_process(pid);
        pid = -1;
        job_input = -1;
    }
};

std::mutex ready_mutex;

// The one worker kept ahead; ended with the program (or by the kernel, should the program die).
struct ReadyWorkerSlot {
    std::optional<ReadyWorker> worker;
    ~ReadyWorkerSlot() {
        if (worker) worker->dismiss();
    }
};
ReadyWorkerSlot ready_slot;

// Starts the worker kept ahead; nothing when it cannot be started (the next job starts its own).
std::optional<ReadyWorker> start_ready_worker(const std::string& binary, std::uint64_t memory_limit_bytes,
                                              const std::vector<std::string>& environment) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return std::nullopt;
    // The libraries are bound at once: the time that takes is spent now, not while a user waits.
    std::vector<std::string> bound = environment;
    bound.emplace_back("LD_BIND_NOW=1");
    const pid_t pid = start_worker_process({binary, import_worker_ready_flag}, std::move(bound), memory_limit_bytes,
                                           ends[1]);
    ::close(ends[1]);
    if (pid < 0) {
        ::close(ends[0]);
        return std::nullopt;
    }
    return ReadyWorker{pid, ends[0], binary, memory_limit_bytes, environment};
}

// Hands the job to the worker kept ahead when it was started for the same binary, limit and
// environment and still waits; its process id, or -1 when a worker must be started for it.
pid_t hand_to_ready_worker(const std::string& binary, std::uint64_t memory_limit_bytes,
                           const std::vector<std::string>& environment, const std::string& job) {
    std::optional<ReadyWorker> ready;
    {
        const std::lock_guard lock(ready_mutex);
        ready.swap(ready_slot.worker);
    }
    if (!ready) return -1;
    if (!ready->serves(binary, memory_limit_bytes, environment)) {
        ready->dismiss();
        return -1;
    }
    int status = 0;
    if (::waitpid(ready->pid, &status, WNOHANG) != 0) {
        ready->pid = -1;  // it ended by itself, and is gone now
        ready->dismiss();
        return -1;
    }
    if (::send(ready->job_input, job.data(), job.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(job.size())) {
        ready->dismiss();
        return -1;
    }
    ::close(ready->job_input);
    return ready->pid;
}

void keep_ready(const std::string& binary, std::uint64_t memory_limit_bytes,
                const std::vector<std::string>& environment) {
    std::optional<ReadyWorker> started = start_ready_worker(binary, memory_limit_bytes, environment);
    std::optional<ReadyWorker> replaced;
    {
        const std::lock_guard lock(ready_mutex);
        replaced.swap(ready_slot.worker);
        ready_slot.worker.swap(started);
    }
    if (replaced) replaced->dismiss();
}

}  // namespace

void keep_import_worker_ready(const fs::path& worker_binary, std::uint64_t memory_limit_bytes) {
    keep_ready(worker_binary.native(), memory_limit_bytes, import_worker_environment(environ));
}

Result<std::unique_ptr<CadImportJob>> CadImportJob::start(const fs::path& worker_binary, const fs::path& model,
                                                          bool step, double time_limit_s,
                                                          std::uint64_t memory_limit_bytes, AtTimeLimit at_time_limit) {
    if (const std::optional<unsigned char> c = path_control_character(model.native())) {
        return fail(path_control_character_text(*c));
    }
    Result<fs::path> answer = make_import_answer_folder();
    if (!answer) return fail(answer.error());
    const std::string binary = worker_binary.native();
    const std::string format = step ? "step" : "iges";
    const std::vector<std::string> environment = import_worker_environment(environ);
    const std::string job = encode_import_job({format, model.native(), answer->native()});
    pid_t pid = hand_to_ready_worker(binary, memory_limit_bytes, environment, job);
    if (pid < 0) {
        pid = start_worker_process({binary, import_worker_flag, format, model.native(), answer->native()}, environment,
                                   memory_limit_bytes, -1);
        if (pid < 0) {
            const int error = errno;
            std::error_code ignored;
            fs::remove(answer->parent_path(), ignored);
            return fail(fmt::format("İçe aktarma başlatılamadı: {}", os_error_text(error)));
        }
    }
    auto started = std::unique_ptr<CadImportJob>(new CadImportJob(pid, *answer, time_limit_s, memory_limit_bytes, at_time_limit));
    // The next job finds its worker waiting.
    keep_ready(binary, memory_limit_bytes, environment);
    return started;
}

CadImportJob::CadImportJob(pid_t pid, fs::path answer, double time_limit_s, std::uint64_t memory_limit_bytes,
                           AtTimeLimit at_time_limit)
    : pid_(pid),
      answer_(std::move(answer)),
      time_limit_s_(time_limit_s),
      first_time_limit_s_(time_limit_s),
      memory_limit_bytes_(memory_limit_bytes),
      at_time_limit_(at_time_limit),
      started_(std::chrono::steady_clock::now()) {
    pid_fd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
}

CadImportJob::~CadImportJob() {
    stop_worker();
    // The job's own folder goes with it: the answer, and whatever a worker left there.
    std::error_code ignored;
    fs::remove_all(answer_.parent_path(), ignored);
}

void CadImportJob::stop_worker() {
    if (pid_ > 0) {
        end_process(pid_);
        pid_ = -1;
    }
    close_pid_fd();
}

void CadImportJob::close_pid_fd() {
    if (pid_fd_ >= 0) ::close(pid_fd_);
    pid_fd_ = -1;
}

void CadImportJob::wait(double at_most_s) const {
    if (pid_ <= 0 || outcome_ || at_most_s <= 0) return;
    const int ms = static_cast<int>(std::min(at_most_s, 3600.0) * 1000.0) + 1;
    if (pid_fd_ < 0) {
        os::sleep_ms(static_cast<std::uint32_t>(std::min(ms, 5)));
        return;
    }
    pollfd ended{.fd = pid_fd_, .events = POLLIN, .revents = 0};
    (void)::poll(&ended, 1, ms);
}

double CadImportJob::elapsed_s() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

void CadImportJob::cancel() {
    if (outcome_) return;
    if (is_at_time_limit_) {
        stop_at_time_limit();
        return;
    }
    stop_worker();
    outcome_ = fail(import_cancelled_text());
}

void CadImportJob::keep_waiting() {
    if (!is_at_time_limit_ || outcome_) return;
    time_limit_s_ = elapsed_s() + first_time_limit_s_;
    is_at_time_limit_ = false;
}

void CadImportJob::stop_at_time_limit() {
    stop_worker();
    is_at_time_limit_ = false;
    outcome_ = fail(import_timed_out_text(time_limit_s_));
}

bool CadImportJob::poll() {
    if (outcome_) return true;
    int status = 0;
    const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
    if (ended == 0) {
        if (elapsed_s() <= time_limit_s_) return false;
        if (at_time_limit_ == AtTimeLimit::Ask) {
            // A file still being read is not refused behind the user's back.
            is_at_time_limit_ = true;
            return false;
        }
        stop_at_time_limit();
        return true;
    }
    pid_ = -1;
    close_pid_fd();
    is_at_time_limit_ = false;
    if (ended < 0) {
        outcome_ = fail(fmt::format("İçe aktarma işlemi kayboldu: {}", os_error_text(errno)));
    } else if (WIFSIGNALED(status)) {
        outcome_ = fail(import_crashed_text(WTERMSIG(status)));
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        outcome_ = fail(import_exit_code_text(WIFEXITED(status) ? WEXITSTATUS(status) : -1, memory_limit_bytes_));
    } else {
        outcome_ = read_import_record(answer_);
    }
    std::error_code ignored;
    fs::remove(answer_, ignored);
    return true;
}
