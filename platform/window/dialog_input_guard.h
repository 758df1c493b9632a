// Native dialogs that leave nothing behind in the main window: after each dialog closes, what the
// user pressed or typed at the main window while it was open is dropped (a second click on the
// button that opened the dialog, keys typed before the dialog took the focus), so one click runs
// one command.
#pragma once
#include "platform/os/dialogs.h"

#include <memory>

namespace window {

class WindowBackend;

// `dialogs` with every call followed by WindowBackend::drop_input_made_during_dialog. `windows`
// must outlive the result (both are resources of the same app).
[[nodiscard]] std::unique_ptr<os::Dialogs> guard_dialog_input(std::unique_ptr<os::Dialogs> dialogs, WindowBackend& windows);

} // namespace window
