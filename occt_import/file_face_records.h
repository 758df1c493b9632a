// The faces a STEP or IGES file describes, counted from its own text without OpenCASCADE: a record
// the reader could not make sense of still counts, so a face lost on the way shows as missing.
#pragma once
#include <cstdint>
#include <string_view>

// Instances in the DATA sections whose record (or, in a complex instance, one of whose parts) is
// ADVANCED_FACE, FACE_SURFACE or FACE, compared without regard to letter case. Strings and comments
// are skipped; an unterminated one ends the count.
[[nodiscard]] std::uint32_t step_face_record_count(std::string_view text);
// Directory entries of a face (510), a trimmed (144) or bounded (143) surface, and independent
// free-form surfaces (114, 118, 120, 122, 128, 140: subordinate switch 00), which the reader makes
// a face each. Directory lines are those with "D" in column 73; an entry is two of them.
[[nodiscard]] std::uint32_t iges_face_record_count(std::string_view text);
