// Stand-in import workers for tests: bash scripts that meet the program as the real worker does,
// whether they were started for their job or ahead of it.
#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

// The start of a stand-in's script: one started ahead reads its job from its standard input and
// goes on as one started for the job, the job's arguments in "$@" either way.
// Each field of the job is its length, ":", its bytes and ","; the lengths count bytes.
inline const std::string stand_in_takes_handed_job = R"(if [ "$1" = --vx-import-worker-ready ]; then
  read_job_field() {
    local length comma LC_ALL=C
    IFS= read -r -d ':' length || exit 0
    IFS= read -r -N "$length" "$1" || exit 0
    IFS= read -r -N 1 comma || exit 0
  }
  read_job_field format
  read_job_field model
  read_job_field answer
  set -- --vx-import-worker "$format" "$model" "$answer"
fi
)";

// A stand-in worker at `path` that runs `body` once it has its job.
inline void write_stand_in_worker(const std::filesystem::path& path, const std::string& body) {
    std::ofstream(path, std::ios::binary) << "#!/bin/bash\n" << stand_in_takes_handed_job << body << "\n";
    ::chmod(path.c_str(), 0755);
}
