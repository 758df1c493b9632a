// Reading a whole file into memory, for the importers. The failure text is the system's own
// message for the error (e.g. "No such file or directory").
#pragma once
#include "app/result.h"

#include <filesystem>
#include <string>

[[nodiscard]] Result<std::string> read_whole_file(const std::filesystem::path& path);
