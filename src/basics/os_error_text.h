// What the operating system reported, in the program's own words: a missing folder, a full disk or a
// refused permission is told as a Turkish source text with its English and German rows, never in the
// system's own (English) words. A text that embeds one keeps the path apart as a name, not translated.
#pragma once
#include <string>
#include <system_error>

// The text for an errno value; one the table does not know is told with its number.
[[nodiscard]] std::string os_error_text(int errno_value);
// The text for an error code of the system or generic category (errno values); any other category
// is told with its number too.
[[nodiscard]] std::string os_error_text(const std::error_code& error);
