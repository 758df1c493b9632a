// The machine library window in the main window's frame pass, with the data folder and the probe
// library's folders in a scratch folder of the test's own, and scrolling the editor to an item.
#pragma once
#include "tests/ui/scroll_into_view.h"
#include "tests/ui/shell_fixture.h"

#include "app/app_state.h"
#include "app/data_dir.h"
#include "library/probe_library_files.h"
#include "machine/control_conversion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

// The shell with the library window open. The probe library is looked for in `appdata` (where no
// inventory lies) unless a test points it elsewhere before the editor opens; the machine list is
// written to the program's data folder (resolve_data_dir).
struct LibraryShell {
    std::filesystem::path appdata =
        std::filesystem::temp_directory_path() / ("vx_machine_library_gui_" + std::to_string(::getpid()));
    Shell shell;
    LibraryShell() {
        std::filesystem::remove_all(appdata);
        std::filesystem::create_directories(appdata);
        ::setenv("APPDATA", appdata.c_str(), 1);
        // The program's data folder is decided once per process, under the first test's APPDATA,
        // and each test's end removes it: made again here, so every test of the run can write.
        std::filesystem::create_directories(resolve_data_dir());
        use_probe_library_places(ProbeLibraryPlaces{{appdata / "no inventory"}, appdata / "probes"});
        shell.state.show_machine_library = true;
        Machine fanuc = machine_for_control("fanuc");
        fanuc.name = "Fanuc 3 eksen dik işleme (örnek)";
        fanuc.id = 4;
        Machine siemens = machine_for_control("siemens");
        siemens.name = "Siemens";
        siemens.id = 9;
        shell.state.machines = {fanuc, siemens};
        for (int i = 0; i < 3; ++i) shell.frame();
    }
    ~LibraryShell() {
        use_probe_library_places(std::nullopt);
        std::filesystem::remove_all(appdata);
    }
    LibraryShell(const LibraryShell&) = delete;
    LibraryShell& operator=(const LibraryShell&) = delete;
    // Clicks the item once it has settled where it is drawn, scrolled into view.
    bool click(std::string_view label) {
        return click_in_view(shell.harness, label, [&] { shell.draw(); });
    }
    bool shown(std::string_view label) const { return shell.harness.find_item(label) != nullptr; }
};

// Scrolls the editor until the item noted under `label` lies inside its scroll area.
inline bool scroll_to(LibraryShell& library, std::string_view label) {
    return scroll_into_view(library.shell.harness, label, [&] { library.shell.draw(); });
}

// The editor on machine `row` with only the templates section open.
inline void open_templates(LibraryShell& library, int row) {
    ASSERT_TRUE(library.click("✏###machine_edit_" + std::to_string(row)));
    library.shell.frame();
    ASSERT_TRUE(library.click("1 · TEMEL — ad, kontrol, M-kodları, prob###machine_section_basics"));
    library.shell.frame();
    ASSERT_TRUE(library.click("2 · MAKİNE VERİSİ — kinematik, kurs, sınırlar, konumlar###machine_section_kinematics"));
    library.shell.frame();
    ASSERT_TRUE(library.click("3 · İLERİ — kod şablonları (varsayılan)###machine_section_templates"));
    library.shell.frame();
}
