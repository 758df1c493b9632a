#include "app/crash_box.h"
#include "app/run.h"
#include "loader/import_worker.h"
#include "platform/os/process.h"

int main(int argc, char** argv) {
    // An import worker reads one CAD file and ends, before any window exists.
    if (const auto worker_exit = run_import_worker_if_asked(argc, argv)) return *worker_exit;
    if (show_crash_box_if_asked(argc, argv)) return 0;
    os::keep_freed_blocks_for_reuse();
    return run();
}
