// The application builder: creates the app, inserts every shared resource, registers the systems
// and runs the frame loop until the application ends.
#pragma once
#include <memory>

namespace ecs {
class App;
}
namespace os {
struct Dialogs;
}

// The process exit status: 1 when the application ended with a failure (an automatic screenshot
// that was not written), else 0.
[[nodiscard]] int run();
// Everything `run` builds before the frame loop: plug-ins, resources in their order and systems.
// Tests build the whole program this way with scripted dialogs.
void build_app(ecs::App& app, std::unique_ptr<os::Dialogs> dialogs);
