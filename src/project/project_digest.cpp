#include "project/project_digest.h"

#include "project/project_json.h"
#include "project/siphash.h"

#include <cstdio>

namespace {

// The path's bytes with every byte outside ASCII (and the escape character itself) spelled as %XX,
// behind a control character no ordinary path holds: text that serializes, unlike the path.
std::string spelled_path(const std::string& bytes) {
    std::string out = "\x01";
    for (const unsigned char c : bytes) {
        if (c < 0x80 && c != '%') {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

std::uint64_t project_digest(const SavedProject& snapshot) {
    Result<std::string> text = serialize_project_compact(snapshot);
    if (!text && snapshot.model_path) {
        // A model path that is not UTF-8 cannot be written; its spelled-out bytes stand in for it, so
        // different plans (and different paths) never share one digest.
        SavedProject spelled = snapshot;
        spelled.model_path = std::filesystem::path(spelled_path(snapshot.model_path->native()));
        text = serialize_project_compact(spelled);
    }
    return siphash13_text(text ? *text : std::string());
}
