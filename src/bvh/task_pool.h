// Threads kept for the parallel steps of building trees, reading meshes and measuring scans: made
// on first use, one fewer than the cores this process may run on (at most 64; the thread that
// waits works too), ended at exit.
// Starting a thread costs tens of microseconds on a virtual machine, as much as a whole step of a
// small build, so the steps share these instead.
#pragma once
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>

// Threads that run tasks at once: the pool's and the one waiting for them.
[[nodiscard]] std::size_t parallel_thread_count();

// Tasks that one thread hands out and waits for; run() and wait() are called on that thread. A
// thread waiting for a group runs queued tasks of any group meanwhile, so a task may hand out and
// wait for tasks of its own without tying up a thread. A group that never ran a task makes no pool.
class TaskGroup {
public:
    TaskGroup() = default;
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;
    // Waits for the tasks still running; an exception that no wait() rethrew is dropped, so that an
    // exception of the waiting thread itself is the one that goes on.
    ~TaskGroup();

    // Queues `task` for the pool; what it refers to must live until wait() returns.
    void run(std::function<void()> task);
    // Returns when every task run() so far has ended; then rethrows the first exception one threw.
    void wait();

private:
    friend class TaskPool;
    bool has_run_ = false;
    std::atomic<std::size_t> unfinished_{0};
    std::exception_ptr failure_;  // set under the pool's lock
};
