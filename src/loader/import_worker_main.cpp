// The lean import worker: the same import as `velmorandix --vx-import-worker`, in an executable that
// links only the CAD readers and what they need. The dynamic loader then resolves a handful of
// libraries instead of the program's whole window, GUI and dialog stack, which made the worker's
// start the larger part of loading a small CAD file.
#include "loader/import_worker.h"

#include <cstdlib>

int main(int argc, char** argv) {
    const std::optional<int> code = run_import_worker_if_asked(argc, argv);
    // The answer is written and closed; nothing is left that the exit handlers would need to free.
    std::_Exit(code ? *code : 2);
}
