#include "project/project_digest.h"

#include "project/project_json.h"
#include "project/siphash.h"

std::uint64_t project_digest(const SavedProject& snapshot) {
    const Result<std::string> text = serialize_project_compact(snapshot);
    return siphash13_text(text ? *text : std::string());
}
