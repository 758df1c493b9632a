#include "bvh/task_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

// The cores this process may run on: fewer than the machine has under taskset or a container's
// CPU set, which hardware_concurrency does not see.
std::size_t usable_cores() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// More threads than this would only wait for the memory they all read.
constexpr std::size_t max_threads = 64;

struct QueuedTask {
    std::function<void()> work;
    TaskGroup* group = nullptr;
};

void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// The queue is held for a push or a pop only. A mutex whose holder is found busy puts the caller to
// sleep in the kernel, and a dozen threads taking tasks at once made handing out 64 of them take
// a millisecond; this lock waits on the processor instead.
class SpinLock {
public:
    void lock() {
        while (locked_.exchange(true, std::memory_order_acquire)) {
            while (locked_.load(std::memory_order_relaxed)) {
                cpu_relax();
            }
        }
    }
    void unlock() { locked_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> locked_{false};
};

// Waking a sleeping thread takes tens of microseconds on a virtual machine, and a build hands out
// tasks in bursts with short serial steps between them: a thread out of work watches for more this
// long before it sleeps.
constexpr auto watch_time = std::chrono::microseconds(500);

// Returns whether done() came true before watch_time was over.
template <typename Done>
bool watch_until(const Done& done) {
    const auto give_up = std::chrono::steady_clock::now() + watch_time;
    while (!done()) {
        for (int i = 0; i < 64; ++i) {
            cpu_relax();
        }
        if (std::chrono::steady_clock::now() > give_up) {
            return done();
        }
    }
    return true;
}

// A count that a thread sleeps on until it changes, with the number of threads sleeping on it, so
// that a change wakes them only when there are any. The sleeper counts itself in before it reads
// the count and looks at what it waits for; the waker changes that first and the count next, then
// looks at the sleepers (all sequentially consistent): one of them sees the other.
class Wakeup {
public:
    template <typename Done>
    void sleep_until(const Done& done) {
        sleepers_.fetch_add(1);
        const std::uint32_t seen = count_.load();
        if (!done()) {
            count_.wait(seen);
        }
        sleepers_.fetch_sub(1);
    }
    void wake_one() {
        count_.fetch_add(1);
        if (sleepers_.load() > 0) {
            count_.notify_one();
        }
    }
    void wake_all() {
        count_.fetch_add(1);
        if (sleepers_.load() > 0) {
            count_.notify_all();
        }
    }

private:
    std::atomic<std::uint32_t> count_{0};
    std::atomic<int> sleepers_{0};
};

}  // namespace

class TaskPool {
public:
    explicit TaskPool(std::size_t thread_count) {
        threads_.reserve(thread_count);
        for (std::size_t i = 0; i < thread_count; ++i) {
            threads_.emplace_back([this] { work_until_stopped(); });
        }
    }

    ~TaskPool() {
        stopping_.store(true);
        work_queued_.wake_all();
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }

    static TaskPool& instance() {
        static TaskPool pool(std::min<std::size_t>(usable_cores(), max_threads) - 1);
        return pool;
    }

    [[nodiscard]] std::size_t thread_count() const { return threads_.size() + 1; }

    void add(TaskGroup& group, std::function<void()> work) {
        group.unfinished_.fetch_add(1);  // before any thread can take the task and end it
        {
            const std::lock_guard lock(queue_lock_);
            queue_.push_back({std::move(work), &group});
            queued_.store(queue_.size());
        }
        // One thread per task: waking a dozen takes the caller a hundred microseconds on a virtual
        // machine, and a woken thread that finds no task has only cost that time.
        work_queued_.wake_one();
        progress_.wake_all();  // a waiting thread takes the task when no pool thread is free to
    }

    void wait(TaskGroup& group) {
        const auto done = [&] { return group.unfinished_.load() == 0; };
        const auto something_to_do = [&] { return done() || queued_.load() > 0; };
        while (!done()) {
            // The newest task: most likely one this thread handed out, its data still in the cache.
            if (std::optional<QueuedTask> task = take(&std::deque<QueuedTask>::back, &std::deque<QueuedTask>::pop_back)) {
                run(*task);
            } else if (!watch_until(something_to_do)) {
                progress_.sleep_until(something_to_do);
            }
        }
    }

private:
    void work_until_stopped() {
        const auto something_to_do = [&] { return queued_.load() > 0 || stopping_.load(); };
        while (!stopping_.load()) {
            // The oldest task: the larger parts of a split are handed out first.
            if (std::optional<QueuedTask> task = take(&std::deque<QueuedTask>::front, &std::deque<QueuedTask>::pop_front)) {
                run(*task);
            } else if (!watch_until(something_to_do)) {
                work_queued_.sleep_until(something_to_do);
            }
        }
    }

    std::optional<QueuedTask> take(QueuedTask& (std::deque<QueuedTask>::*end)(), void (std::deque<QueuedTask>::*pop)()) {
        if (queued_.load() == 0) {
            return std::nullopt;
        }
        const std::lock_guard lock(queue_lock_);
        if (queue_.empty()) {
            return std::nullopt;
        }
        std::optional<QueuedTask> task = std::move((queue_.*end)());
        (queue_.*pop)();
        queued_.store(queue_.size());
        return task;
    }

    // Runs `task` and counts it finished; its group may be gone once the count is down.
    void run(QueuedTask& task) {
        try {
            task.work();
        } catch (...) {
            const std::lock_guard lock(queue_lock_);
            if (!task.group->failure_) {
                task.group->failure_ = std::current_exception();
            }
        }
        task.work = nullptr;  // what the task captured goes before its group can end
        if (task.group->unfinished_.fetch_sub(1) == 1) {
            progress_.wake_all();
        }
    }

    SpinLock queue_lock_;
    std::deque<QueuedTask> queue_;     // guarded by queue_lock_
    std::atomic<std::size_t> queued_{0};  // queue_.size(), for the threads watching without the lock
    std::atomic<bool> stopping_{false};
    Wakeup work_queued_;  // pool threads sleep on it
    Wakeup progress_;     // waiting threads sleep on it: a task was queued or a group ended
    std::vector<std::thread> threads_;
};

std::size_t parallel_thread_count() { return TaskPool::instance().thread_count(); }

TaskGroup::~TaskGroup() {
    if (has_run_) {
        TaskPool::instance().wait(*this);
    }
}

void TaskGroup::run(std::function<void()> task) {
    has_run_ = true;
    TaskPool::instance().add(*this, std::move(task));
}

void TaskGroup::wait() {
    if (!has_run_) {
        return;
    }
    TaskPool::instance().wait(*this);
    if (failure_) {
        std::rethrow_exception(std::exchange(failure_, nullptr));
    }
}
