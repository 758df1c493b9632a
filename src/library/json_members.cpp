/*
 * Looks up members without throwing on unexpected kinds; the pointer returned leads into the
 * caller's JSON and holds only while that stays unchanged.
 */
#include "library/json_members.h"

#include "machine/nc_text.h"

const Json* json_member(const Json* object, const char* key) {
    if (!object || !object->is_object()) return nullptr;
    const auto found = object->find(key);
    return found == object->end() ? nullptr : &*found;
}

std::string json_trimmed_text(const Json* object, const char* key) {
    const Json* value = json_member(object, key);
    if (!value || !value->is_string()) return {};
    return std::string(trim_white_space(value->get_ref<const std::string&>()));
}
