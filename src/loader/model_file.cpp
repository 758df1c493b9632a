/*
 * Opens model files under one size limit, either to read them whole or only to learn that they
 * open and how large they are.
 */
#include "loader/model_file.h"

#include "basics/read_file.h"

#include <fmt/format.h>

Result<FileBytes> read_model_file(const std::filesystem::path& path) {
    Result<RegularFile> file = open_regular_file(path, read_limit::model);
    if (!file) return fail(file.error());
    FileBytes bytes;
    if (Result<void> read = read_rest(*file, read_limit::model, bytes); !read) return fail(read.error());
    return bytes;
}

Result<std::uint64_t> check_model_file(const std::filesystem::path& path) {
    const Result<RegularFile> file = open_regular_file(path, read_limit::model);
    if (!file) return fail(fmt::format("Model dosyası açılamadı: {}", file.error()));
    // The size holds for this moment only; read_model_file opens the file anew.
    return file->size();
}
