#include "project/saved_project.h"

#include "project/json_read.h"

std::optional<std::uint64_t> take_next_id(std::uint64_t& counter) {
    if (counter >= kIdLimit - 1) return std::nullopt;
    return counter++;
}
