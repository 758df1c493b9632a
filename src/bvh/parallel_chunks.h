// Splitting an index range over the processor's cores, for loops whose iterations are
// independent: the result is the same as one sequential pass.
#pragma once
#include <algorithm>
#include <cstddef>
#include <future>
#include <thread>
#include <vector>

// Calls work(begin, end) on contiguous chunks covering [0, count): one chunk per core (at most 16,
// the calling thread takes the first) when count is at least `parallel_min`, otherwise a single
// call on the calling thread. Returns when every chunk is done; an exception of a chunk is
// rethrown here.
template <typename Work>
void for_each_chunk(std::size_t count, std::size_t parallel_min, const Work& work) {
    const std::size_t workers =
        count >= parallel_min ? std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16) : 1;
    const std::size_t chunk = (count + workers - 1) / std::max<std::size_t>(workers, 1);
    std::vector<std::future<void>> others;
    for (std::size_t begin = chunk; begin < count; begin += chunk) {
        others.push_back(std::async(std::launch::async, [&work, begin, end = std::min(count, begin + chunk)] {
            work(begin, end);
        }));
    }
    work(0, std::min(count, chunk));
    for (std::future<void>& other : others) {
        other.get();
    }
}
