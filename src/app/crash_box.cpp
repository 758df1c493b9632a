/*
 * Turns a start with the crash-box environment variable set into one error dialog showing the
 * first argument, or empty text.
 */
#include "app/crash_box.h"

#include "app/crash_report.h"
#include "platform/os/dialogs.h"

#include <cstdlib>
#include <string>

bool show_crash_box_if_asked(int argc, char** argv) {
    if (std::getenv(crash_box_env) == nullptr) return false;
    const std::string text = argc > 1 ? argv[1] : "";
    os::make_native_dialogs()->show_error(std::string(crash_box_title), text);
    return true;
}
