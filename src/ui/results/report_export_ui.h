// The export row of the results window: "Dışa aktar:" and one button per report format, enabled
// while a measurement run is shown. A click exports at once, inside the frame.
#pragma once

struct AppStateRes;
namespace os {
struct Dialogs;
}

void export_report_ui(AppStateRes& state, os::Dialogs& dialogs);
