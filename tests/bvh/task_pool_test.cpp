/*
 * Tests the task groups and the loop that splits a range into chunks. A TaskGroup takes tasks
 * through run, and wait returns after they have ended or passes on an exception from one of them.
 * for_each_chunk gives the same guarantee for its chunks. The tests lend their local variables to
 * the tasks by reference, so they depend on all work being over before those variables go away.
 */
#include "bvh/task_pool.h"

#include "bvh/parallel_chunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Marks [start, end) in `seen` by halving it, each half a task of its own group that the caller
// waits for: ten levels of waits, far more than there are threads.
void mark_by_halves(std::vector<int>& seen, std::size_t start, std::size_t end) {
    if (end - start <= 4) {
        for (std::size_t i = start; i < end; ++i) {
            ++seen[i];
        }
        return;
    }
    const std::size_t mid = start + (end - start) / 2;
    TaskGroup left;
    // The halves touch different elements, so the plain ints need no lock. The task refers to
    // variables of this call, which is why wait has to come before the return.
    left.run([&] { mark_by_halves(seen, start, mid); });
    mark_by_halves(seen, mid, end);
    left.wait();
}

}  // namespace

TEST(TaskPool, TasksWaitingForTheirOwnTasksAllFinish) {
    std::vector<int> seen(4096, 0);
    mark_by_halves(seen, 0, seen.size());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), std::ptrdiff_t(seen.size()));
}

TEST(TaskPool, ExceptionOfATaskReachesTheWaiterAfterTheOtherTasksEnd) {
    std::atomic<int> finished{0};
    TaskGroup group;
    for (int i = 0; i < 64; ++i) {
        group.run([&finished, i] {
            if (i == 7) {
                throw std::runtime_error("task 7");
            }
            ++finished;
        });
    }
    EXPECT_THROW(group.wait(), std::runtime_error);
    // Task 7 throws before its increment, so 63 of the 64 count.
    EXPECT_EQ(finished.load(), 63);
    group.wait();  // the exception was handed over once
}

TEST(ForEachChunk, CallsWorkOnContiguousChunksCoveringTheRangeOnce) {
    struct Case { std::size_t count, parallel_min; bool parallel; };
    // A count below parallel_min must stay in one chunk on the calling thread. A count of 0 still
    // gives one call, with the empty range from 0 to 0.
    const Case cases[] = {{0, 1, true}, {1, 1, true}, {5, 100, false}, {99, 100, false},
                          {1000, 1, true}, {100'003, 16, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<std::pair<std::size_t, std::size_t>> chunks;
        std::vector<std::thread::id> threads;
        std::mutex guard;
        for_each_chunk(c.count, c.parallel_min, [&](std::size_t begin, std::size_t end) {
            const std::lock_guard lock(guard);
            chunks.emplace_back(begin, end);
            threads.push_back(std::this_thread::get_id());
        });
        // Chunks can arrive in any order. Once sorted, each has to begin where the last one ended,
        // which rules out gaps and overlaps.
        std::sort(chunks.begin(), chunks.end());
        std::size_t covered = 0;
        for (const auto& [begin, end] : chunks) {
            EXPECT_EQ(begin, covered);
            EXPECT_LE(begin, end);
            covered = end;
        }
        EXPECT_EQ(covered, c.count);
        if (!c.parallel) {
            ASSERT_EQ(chunks.size(), 1u);
            EXPECT_EQ(threads[0], std::this_thread::get_id());
        } else {
            // With 8 threads and 1000 elements this is min(32, 64, 1000) = 32 chunks.
            EXPECT_EQ(chunks.size(), std::min({4 * parallel_thread_count(), std::size_t{64}, std::max<std::size_t>(c.count, 1)}));
        }
    }
}

TEST(ForEachChunk, ExceptionOfTheCallersChunkWaitsForTheOthers) {
    // The other chunks refer to `work` and `finished`: they must all be over when the exception
    // leaves for_each_chunk.
    std::atomic<int> finished{0};
    const auto work = [&](std::size_t begin, std::size_t) {
        if (begin == 0) {
            throw std::runtime_error("first chunk");
        }
        ++finished;
    };
    EXPECT_THROW(for_each_chunk(100'000, 1, work), std::runtime_error);
    // With 8 threads there are 32 chunks, and the 31 that do not start at 0 must have counted
    // already, since nothing here waits for them.
    EXPECT_EQ(finished.load(), int(std::min<std::size_t>(4 * parallel_thread_count(), 64)) - 1);
}
