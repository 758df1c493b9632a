// Whether this process has thrown an out-of-memory exception: std::bad_alloc, or OpenCASCADE's
// Standard_OutOfMemory, caught or not. OpenCASCADE catches its own allocation failures in many
// places and carries on with a face or an entity less, so that a file too large for the import
// worker's memory limit would otherwise look like a damaged one. Every C++ throw of the process
// passes through here on its way to the runtime, which it continues unchanged.
#pragma once

[[nodiscard]] bool out_of_memory_was_thrown();
