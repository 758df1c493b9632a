// The project digest that detects unsaved changes: SipHash-1-3 (zero keys) of the snapshot's
// compact JSON followed by one byte 0xFF. Equal compact texts give equal digests; the runtime caches
// of points (clearance) never enter.
#pragma once
#include "project/saved_project.h"

#include <cstdint>

// A model path that is not valid UTF-8 leaves the text empty: the digest is then that of 0xFF alone.
[[nodiscard]] std::uint64_t project_digest(const SavedProject& snapshot);
