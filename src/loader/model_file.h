// Reading a mesh file whole into memory on huge pages (LargePageAllocator): a binary STL of tens
// of megabytes then costs one copy instead of a page fault every 4 KiB, which took longer than
// decoding it. Only a regular file of at most read_limit::model bytes is read; the failure texts
// are read_whole_file's.
#pragma once
#include "app/result.h"
#include "bvh/large_page_allocator.h"

#include <filesystem>
#include <vector>

using FileBytes = std::vector<char, LargePageAllocator<char>>;

[[nodiscard]] Result<FileBytes> read_model_file(const std::filesystem::path& path);
