// Reading a mesh file whole into memory on huge pages (LargePageAllocator): a binary STL of tens
// of megabytes then costs one copy instead of a page fault every 4 KiB, which took longer than
// decoding it. Only a regular file of at most read_limit::model bytes is read; the failure texts
// are read_whole_file's.
#pragma once
#include "basics/result.h"
#include "bvh/large_page_allocator.h"

#include <cstdint>
#include <filesystem>
#include <vector>

using FileBytes = std::vector<char, LargePageAllocator<char>>;

[[nodiscard]] Result<FileBytes> read_model_file(const std::filesystem::path& path);

// The model file itself, before any reader sees it: a regular file within read_limit::model that
// this user may open for reading (symbolic links followed); its size. Else "Model dosyası
// açılamadı: " and the cause: not there, no permission, not a regular file (a folder, device or
// FIFO), too large. Opens the file and closes it again; never blocks on a FIFO.
[[nodiscard]] Result<std::uint64_t> check_model_file(const std::filesystem::path& path);
