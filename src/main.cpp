#include "app/crash_box.h"
#include "app/run.h"

int main(int argc, char** argv) {
    if (show_crash_box_if_asked(argc, argv)) return 0;
    return run();
}
