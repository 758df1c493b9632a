// Looking into untyped JSON (CAM machine files and tool libraries): a member that is missing or of
// another kind than expected simply counts as absent. Included by the readers' sources only.
#pragma once
#include "project/json_document.h"

#include <nlohmann/json.hpp>

#include <string>

// The member `key` of `object`; null when `object` is null or no object, or has no such member.
[[nodiscard]] const Json* json_member(const Json* object, const char* key);
// The member's text with Unicode white space trimmed; empty when it is missing or not a string.
[[nodiscard]] std::string json_trimmed_text(const Json* object, const char* key);
