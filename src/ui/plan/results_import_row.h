// The results row of the operations section: "📂 Sonuç dosyası yükle" reads a machine report into
// the current results (the tolerance checks and the point colours follow it), and
// "Sonuçları temizle" drops them again while one is current.
#pragma once

struct AppStateRes;
struct MeshHandles;
namespace os {
struct Dialogs;
}

void results_import_row(AppStateRes& state, MeshHandles& handles, os::Dialogs& dialogs);
