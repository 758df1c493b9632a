// The English and German dictionaries, compiled into the program from en.json and de.json.
#pragma once
#include <string_view>

[[nodiscard]] std::string_view english_dictionary_json();
[[nodiscard]] std::string_view german_dictionary_json();
