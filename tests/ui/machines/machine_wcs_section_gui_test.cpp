// The machine editor's work-offset addressing section in the headless GUI harness: loading and
// replacing the control's registers, the extended offsets toggle and the write method of one
// register, each changing only the editor's working copy.
#include "tests/ui/machines/library_shell.h"

#include "app/app_state.h"
#include "library/machine_editor_rules.h"
#include "machine/wcs_registers.h"

#include <gtest/gtest.h>

namespace {

// The Fanuc machine (row 0) in the editor, its templates section open and scrolled to the
// section's "Varsayılanları Yükle".
void open_wcs_section(LibraryShell& library) {
    open_templates(library, 0);
    ASSERT_TRUE(scroll_to(library, "wcs_defaults"));
}

Machine& working_copy(LibraryShell& library) { return *library.shell.state.editor_machine; }

}  // namespace

TEST(MachineWcsSectionGui, DefaultsFillAnEmptyListAndReplaceAnotherControlsRegisters) {
    LibraryShell library;
    open_wcs_section(library);
    const std::vector<WcsRegisterConfig> fanuc = default_wcs_registers("fanuc");
    ASSERT_FALSE(fanuc.empty());

    working_copy(library).wcs_registers.clear();
    library.shell.frame();
    EXPECT_TRUE(library.shown("⚠ Henüz kayıt yok — WCS dallarının kodu üretilemez. \"Varsayılanları Yükle\" ile başlayın."));
    ASSERT_TRUE(scroll_to(library, "wcs_defaults"));
    ASSERT_TRUE(library.click("wcs_defaults"));
    EXPECT_EQ(working_copy(library).wcs_registers, fanuc);

    // Siemens registers on a Fanuc control: the red warning offers this control's addresses.
    working_copy(library).wcs_registers = default_wcs_registers("siemens");
    library.shell.frame();
    EXPECT_FALSE(foreign_register_messages("fanuc", working_copy(library).wcs_registers).empty());
    ASSERT_TRUE(scroll_to(library, "wcs_replace_foreign"));
    ASSERT_TRUE(library.click("wcs_replace_foreign"));
    EXPECT_EQ(working_copy(library).wcs_registers, fanuc);
    library.shell.frame();
    EXPECT_FALSE(library.shown("wcs_replace_foreign"));

    // The machine in the library keeps what it had until "Kaydet".
    EXPECT_EQ(library.shell.state.machines[0].wcs_registers, machine_for_control("fanuc").wcs_registers);
}

TEST(MachineWcsSectionGui, ExtendedOffsetsShowOnlyWhenAskedFor) {
    LibraryShell library;
    open_wcs_section(library);
    const std::vector<WcsRegisterConfig>& registers = working_copy(library).wcs_registers;
    const std::size_t extended = extended_register_count(registers);
    ASSERT_GT(extended, 0u);
    const auto first_extended = std::find_if(registers.begin(), registers.end(),
                                             [](const WcsRegisterConfig& r) { return extended_register(r.label); });
    const std::string extended_row = "wcsreg_" + std::to_string(first_extended - registers.begin());

    EXPECT_TRUE(library.shown("wcsreg_0"));
    EXPECT_FALSE(library.shown(extended_row));
    ASSERT_TRUE(scroll_to(library, "wcs_extended_toggle"));
    ASSERT_TRUE(library.click("wcs_extended_toggle"));
    library.shell.frame();
    EXPECT_TRUE(library.shown(extended_row));
    ASSERT_TRUE(scroll_to(library, "wcs_extended_toggle"));
    ASSERT_TRUE(library.click("wcs_extended_toggle"));
    library.shell.frame();
    EXPECT_FALSE(library.shown(extended_row));
    EXPECT_EQ(working_copy(library).wcs_registers.size(), registers.size());  // showing changes nothing
}

TEST(MachineWcsSectionGui, TheFirstRegistersWriteMethodAndModeChangeItsFields) {
    LibraryShell library;
    open_wcs_section(library);
    ASSERT_TRUE(scroll_to(library, "wcs_mode_set"));
    ASSERT_TRUE(library.click("wcs_mode_set"));
    EXPECT_EQ(working_copy(library).wcs_registers[0].write_mode, "set");
    ASSERT_TRUE(scroll_to(library, "wcs_mode_update"));
    ASSERT_TRUE(library.click("wcs_mode_update"));
    EXPECT_EQ(working_copy(library).wcs_registers[0].write_mode, "update");

    EXPECT_TRUE(library.shown("###wcs_x"));
    EXPECT_FALSE(library.shown("###wcs_preset"));
    ASSERT_TRUE(scroll_to(library, "wcs_method_function"));
    ASSERT_TRUE(library.click("wcs_method_function"));
    EXPECT_EQ(working_copy(library).wcs_registers[0].write_method, "function");
    library.shell.frame();
    // A function call per axis: the preset and the call template instead of the address grid.
    EXPECT_TRUE(library.shown("###wcs_preset"));
    EXPECT_TRUE(library.shown("###wcs_write_fn"));
    EXPECT_FALSE(library.shown("###wcs_x"));
    EXPECT_EQ(library.shell.state.machines[0].wcs_registers[0].write_method,
              machine_for_control("fanuc").wcs_registers[0].write_method);
}
