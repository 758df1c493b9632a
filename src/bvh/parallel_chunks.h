// Splitting an index range over the processor's cores, for loops whose iterations are
// independent: the result is the same as one sequential pass.
#pragma once
#include "bvh/task_pool.h"

#include <algorithm>
#include <cstddef>

// Calls work(begin, end) on contiguous chunks of nearly equal size covering [0, count): four per
// thread of the task pool (at most 64 and at most `count`; the calling thread takes the first)
// when count is at least `parallel_min`, otherwise a single call on the calling thread. More
// chunks than threads even out chunks of uneven cost and threads busy with other work. Returns
// when every chunk is done; an exception of a chunk is rethrown here.
template <typename Work>
void for_each_chunk(std::size_t count, std::size_t parallel_min, const Work& work) {
    const std::size_t most = count >= parallel_min ? std::min<std::size_t>(4 * parallel_thread_count(), 64) : 1;
    const std::size_t chunks = std::clamp<std::size_t>(count, 1, most);
    const auto chunk_begin = [count, chunks](std::size_t i) { return i * count / chunks; };
    TaskGroup others;
    for (std::size_t i = 1; i < chunks; ++i) {
        others.run([&work, begin = chunk_begin(i), end = chunk_begin(i + 1)] { work(begin, end); });
    }
    work(0, chunk_begin(1));
    others.wait();
}
