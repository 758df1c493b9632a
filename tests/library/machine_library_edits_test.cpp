/*
 * Runs the machine library's actions on an AppStateRes built in each test and checks four things:
 * the list in memory, the list read back from disk, the log and the editor's copy. Edits go
 * through state: opening a new or existing machine fills editor_machine, and commit_editor_machine
 * then either puts the copy into the list and closes the editor or keeps it open. Actions that
 * change the list write it to the data folder they are given, so the tests pass a scratch folder.
 * The last test uses a folder that cannot be written and expects every action to leave the list as
 * it was.
 */
#include "library/machine_library_edits.h"

#include "app/app_state.h"
#include "library/machine_library_actions.h"
#include "library_test_support.h"
#include "machine/control_conversion.h"
#include "machine/control_templates.h"
#include "machine/machine_store.h"
#include "machine/sample_machines.h"

#include "tests/i18n/translated_texts.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using library_test::fixture;
using library_test::log_texts;
using library_test::ScratchFolder;

namespace {

// Starts from the fanuc template, so the machine has a control unit and templates that can be
// saved. The id is given by hand because several tests work out the next id from it.
Machine named(std::string name, std::uint64_t id) {
    Machine machine = machine_for_control("fanuc");
    machine.name = std::move(name);
    machine.id = id;
    return machine;
}

// Reads the list back through the real loader, so a comparison with names_of(state.machines)
// covers both content and order.
std::vector<std::string> names_on_disk(const fs::path& data_dir) {
    return library_test::names_of(load_machines_json(data_dir, 20260101).machines);
}

// Saving the active machine also chooses its probe, so commit_editor_machine needs to know where
// the probe libraries are. The first member is a list of candidate inventory folders, the second
// the probes folder.
const ProbeLibraryPlaces fixture_places{{fixture("InventoryData")}, fixture("probes")};

} // namespace

TEST(MachineRows, ShowKinematicsAndControlWithTheirFallbacks) {
    struct Case {
        const char* kinematics;
        const char* machine_type;
        const char* control_model;
        const char* control_unit;
        const char* manufacturer;
        const char* details;
    };
    // Each row takes another fallback. A known kinematics key wins over machine_type, so "egal"
    // never shows. An empty key falls back to machine_type, and an empty control model to the
    // control unit. An unknown key such as "7axis" gives "tanımsız" even though machine_type is
    // set. An empty manufacturer still leaves its two separating spaces at the front.
    const Case cases[] = {
        {"5axis_ht", "egal", "840D sl", "siemens", "DMG", "DMG  5 eksen kafa-tabla  [840D sl]"},
        {"", "Dik işleme", "", "siemens", "Haas", "Haas  Dik işleme  [siemens]"},
        {"7axis", "egal", "0i-MF", "fanuc", "Mori", "Mori  tanımsız  [0i-MF]"},
        {"3axis", "", "TNC 640", "heidenhain", "", "  3 eksen  [TNC 640]"},
    };
    std::vector<Machine> machines;
    for (const Case& c : cases) {
        Machine m;
        m.name = "M";
        m.kinematics = c.kinematics;
        m.machine_type = c.machine_type;
        m.control_model = c.control_model;
        m.control_unit = c.control_unit;
        m.manufacturer = c.manufacturer;
        machines.push_back(m);
    }
    const std::vector<MachineRow> rows = machine_rows(machines);
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].index, i);
        EXPECT_EQ(machine_row_details(rows[i]), cases[i].details);
    }
    EXPECT_TRUE(machine_rows({}).empty());
}

TEST(MachineRows, ActiveRowIsBlendedTowardsGreen) {
    // c + (t − c) × 0.3, rounded: 60 → 70.5 → 71, 60 → 99.3 → 99, 60 → 78.6 → 79.
    EXPECT_EQ(active_row_fill({60, 60, 60}), (Rgb{71, 99, 79}));
    // The sums in the comment above lead back to a target of (95, 191, 122). From 255 this gives
    // 255 − 48 = 207, 255 − 19.2 = 235.8 → 236 and 255 − 39.9 = 215.1 → 215.
    EXPECT_EQ(active_row_fill({255, 255, 255}), (Rgb{207, 236, 215}));
    // From 0 the red part is 95 × 0.3 = 28.5, which must round up to 29; cutting off the fraction
    // would give 28.
    EXPECT_EQ(active_row_fill({0, 0, 0}), (Rgb{29, 57, 37}));
}

TEST(MachineExport, StemKeepsLettersAndDigitsOfAnyScript) {
    // Each replaced character gives its own underscore and runs are not merged: the space and the
    // bracket before "örnek" become two.
    EXPECT_EQ(machine_file_stem("Fanuc 3 eksen dik işleme (örnek)"), "Fanuc_3_eksen_dik_işleme__örnek_");
    EXPECT_EQ(machine_file_stem("DMU-50/ÇİŞ٣"), "DMU-50_ÇİŞ٣");
    // The dot, the space and the emoji become one underscore each. The emoji takes four bytes in
    // UTF-8, so replacing byte by byte would give a longer stem.
    EXPECT_EQ(machine_file_stem("a.b 🔧"), "a_b__");
    // An empty name gives an empty stem; this function supplies no substitute name.
    EXPECT_EQ(machine_file_stem(""), "");
}

TEST(MachineExport, WritesTheMachineOrLogsTheFailure) {
    ScratchFolder folder;
    AppStateRes state;
    state.machines = {named("Atölye", 4)};
    const fs::path target = folder.path / "Atölye.vxmak";
    export_library_machine(state, 0, target);
    EXPECT_EQ(state.log.back().text, "Makine dışa aktarıldı: " + target.string());
    EXPECT_EQ(state.log.back().level, LogLevel::Success);

    // Loading the export again gives a second entry of the same machine.
    load_machine_file(state, target, folder.path);
    ASSERT_EQ(state.machines.size(), 2u);
    EXPECT_EQ(state.machines[1].control_unit, "fanuc");

    // Export does not create the missing parent folder, so this write fails and has to show up as
    // an error in the log.
    export_library_machine(state, 0, folder.path / "no such folder" / "x.vxmak");
    EXPECT_TRUE(state.log.back().text.starts_with("Dışa aktarılamadı: "));
    EXPECT_EQ(state.log.back().level, LogLevel::Error);
}

TEST(MachineDelete, KeepsTheSameMachineActiveAndWritesTheLibrary) {
    struct Case {
        std::size_t active;
        std::size_t deleted;
        std::optional<std::size_t> active_after;
    };
    // active_machine is an index, so it has to follow its machine when the list shrinks. With C
    // active at 2, deleting index 0 moves it to 1. Deleting the active machine itself leaves none
    // active. Deleting behind the active machine changes nothing.
    const Case cases[] = {{2, 0, 1}, {1, 1, std::nullopt}, {0, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted);
        ScratchFolder data;
        AppStateRes state;
        state.machines = {named("A", 0), named("B", 1), named("C", 2)};
        state.active_machine = c.active;
        delete_library_machine(state, c.deleted, data.path);
        EXPECT_EQ(state.active_machine, c.active_after);
        EXPECT_EQ(names_on_disk(data.path), library_test::names_of(state.machines));
        EXPECT_EQ(state.machines.size(), 2u);
        // A delete that works adds nothing to the log; only a failed one reports.
        EXPECT_TRUE(state.log.empty());
    }
}

TEST(NewMachine, ChoiceBuildsTheTemplateMachine) {
    const Machine heidenhain = new_machine_from_choice({"heidenhain", "3axis", "AC"});
    EXPECT_EQ(heidenhain.name, "Yeni Heidenhain makine");
    EXPECT_EQ(heidenhain.control_unit, "heidenhain");
    // Three axes need no rotary table, so the "AC" in the choice has no effect here.
    EXPECT_TRUE(heidenhain.axes.empty());
    EXPECT_TRUE(templates_are_default(heidenhain));

    const Machine bc = new_machine_from_choice({"siemens", "5axis_ht", "BC"});
    EXPECT_EQ(bc.name, "Yeni Siemens makine");
    // Stops the test on a wrong count, because the next line indexes into the list.
    ASSERT_EQ(bc.axes.size(), 2u);
    EXPECT_EQ(bc.axes[0].name, "B");
    EXPECT_EQ(bc.machine_type, "5 eksen kafa-tabla");

    // The B+C choice is kept but has no say over the four-axis table.
    const Machine four = new_machine_from_choice({"fanuc", "4axis_a", "BC"});
    ASSERT_EQ(four.axes.size(), 1u);
    EXPECT_EQ(four.axes[0].name, "A");

    EXPECT_EQ(control_display_word("FANUC"), "Fanuc");
    // Tells whether the A+C or B+C choice matters for a kinematics key. It does not for four axes,
    // which is why "BC" above still gave an A axis.
    EXPECT_FALSE(has_rotary_variant("4axis_a"));
    EXPECT_TRUE(has_rotary_variant("5axis_tt"));
}

TEST(NewMachine, ChoiceSurvivesTheGuiMemoryForm) {
    const NewMachineChoice choice{"heidenhain", "5axis_tt", "BC"};
    EXPECT_EQ(choice_from_positions(choice_positions(choice)), choice);
    // Positions outside the known values fall back to the default choice instead of being used as
    // an index.
    EXPECT_EQ(choice_from_positions({9, 9, 9}), NewMachineChoice{});
    EXPECT_EQ(choice_positions(NewMachineChoice{}), (std::array<std::uint64_t, 3>{0, 0, 0}));
}

TEST(NewMachine, CreateAndCancelNeverTouchTheLibrary) {
    AppStateRes state;
    state.machines = {named("A", 0)};
    // Stands for an edit left open on machine 0. Opening a new machine has to clear this index,
    // since it marks the entry that a save replaces.
    state.editor_machine_index = 0;
    open_new_machine(state, {"heidenhain", "3axis", "AC"});
    ASSERT_TRUE(state.editor_machine);
    EXPECT_FALSE(state.editor_machine_index);
    cancel_editor_machine(state);
    EXPECT_FALSE(state.editor_machine);
    EXPECT_EQ(state.machines.size(), 1u);
}

TEST(SampleMachines, CopyJoinsTheLibraryFileWithTheNextId) {
    ScratchFolder data;
    AppStateRes state;
    // The next id is the largest one plus one, here 7 + 1 = 8, and not the number of machines,
    // which would give 2.
    state.machines = {named("A", 3), named("B", 7)};
    const Machine sample = sample_machines()[3];
    add_sample_to_library(state, sample, data.path);
    // Adding the same sample twice is allowed: both copies keep the name and differ by id.
    add_sample_to_library(state, sample, data.path);
    ASSERT_EQ(state.machines.size(), 4u);
    EXPECT_EQ(state.machines[2].id, 8u);
    EXPECT_EQ(state.machines[3].id, 9u);
    EXPECT_EQ(state.machines[3].name, sample.name);
    EXPECT_EQ(state.log.back().text,
              "Örnek makine eklendi: " + sample.name + " — değerleri kendi makinenizle doğrulayın.");
    EXPECT_EQ(names_on_disk(data.path).back(), sample.name);
}

TEST(MachineEditor, SaveGivesNewMachinesTheNextIdAndKeepsEditedOnesInPlace) {
    ScratchFolder data;
    AppStateRes state;
    open_new_machine(state, {});
    EXPECT_TRUE(commit_editor_machine(state, *state.editor_machine, data.path, fixture_places));
    ASSERT_EQ(state.machines.size(), 1u);
    // With no machine in the list, ids start at 0.
    EXPECT_EQ(state.machines[0].id, 0u);
    EXPECT_EQ(state.log.back().text, "Makine kaydedildi: Yeni Fanuc makine");
    EXPECT_FALSE(state.editor_machine);

    // The largest id stands in the middle on purpose: going by the last machine would give 5 + 1 =
    // 6, while the expected id is 8.
    state.machines = {named("A", 3), named("B", 7), named("C", 5)};
    open_new_machine(state, {});
    EXPECT_TRUE(commit_editor_machine(state, *state.editor_machine, data.path, fixture_places));
    EXPECT_EQ(state.machines.back().id, 8u);

    edit_library_machine(state, 1);
    // The form works on its own copy and hands it to the commit. The index kept in state, not the
    // name, decides which entry is replaced, so a renamed machine keeps its place and its id 7.
    Machine copy = *state.editor_machine;
    copy.name = "B yeni";
    EXPECT_TRUE(commit_editor_machine(state, copy, data.path, fixture_places));
    EXPECT_EQ(library_test::names_of(state.machines),
              (std::vector<std::string>{"A", "B yeni", "C", "Yeni Fanuc makine"}));
    EXPECT_EQ(state.machines[1].id, 7u);
    // A, B and C were put into memory without being saved, so finding them on disk shows that a
    // commit writes the whole list and not just the changed entry.
    EXPECT_EQ(names_on_disk(data.path), library_test::names_of(state.machines));
    EXPECT_FALSE(state.editor_machine_index);
}

TEST(MachineEditor, RefusedSaveKeepsTheCopyInTheEditor) {
    ScratchFolder data;
    AppStateRes state;
    state.machines = {named("A", 0)};
    edit_library_machine(state, 0);

    Machine blank = *state.editor_machine;
    blank.name = "  \t";
    EXPECT_FALSE(editor_can_save(blank));
    EXPECT_FALSE(commit_editor_machine(state, blank, data.path, fixture_places));
    // The refused copy goes back into the editor as it was passed in, so what the user typed is
    // not lost.
    EXPECT_EQ(state.editor_machine, blank);

    // A one-line NC text with a line break would make every later library save fail.
    Machine broken = *state.editor_machine;
    // The editor now holds the blank name from the refused save above. Without a valid name this
    // save would be refused for that reason and the line break would go untested.
    broken.name = "A";
    broken.probe_tool = "5\n6";
    EXPECT_FALSE(commit_editor_machine(state, broken, data.path, fixture_places));
    EXPECT_EQ(state.editor_machine, broken);
    EXPECT_EQ(state.editor_machine_index, 0u);
    EXPECT_EQ(state.machines[0].probe_tool, named("A", 0).probe_tool);
    EXPECT_TRUE(state.log.back().text.starts_with("Makine kaydedilmedi: "));
    // The refusal comes before any writing, so the library file is not even created.
    EXPECT_FALSE(fs::exists(data.path / "machines.json"));
}

TEST(MachineEditor, SavingTheActiveMachineChoosesItsProbeAgain) {
    ScratchFolder data;
    AppStateRes state;
    state.machines = {named("A", 0), named("B", 1)};
    state.active_machine = 0;

    edit_library_machine(state, 1);
    Machine other = *state.editor_machine;
    other.stylus_name = "M2 20";
    (void)commit_editor_machine(state, other, data.path, fixture_places);
    // Machine 1 is not the active one, so saving it must not read the probe library or change the
    // stylus in use.
    EXPECT_FALSE(state.probe_library.loaded);

    edit_library_machine(state, 0);
    Machine active = *state.editor_machine;
    active.stylus_name = "M2 20";
    (void)commit_editor_machine(state, active, data.path, fixture_places);
    // The same change on the active machine loads the library and takes the length of the stylus
    // it now names.
    EXPECT_TRUE(state.probe_library.loaded);
    EXPECT_GT(state.stylus_length, 0.0f);
}

TEST(MachineEditor, TemplateTitleAndConversionFollowTheCopy) {
    AppStateRes state;
    Machine copy = machine_for_control("fanuc");
    EXPECT_EQ(templates_section_title(copy), "3 · İLERİ — kod şablonları (varsayılan)");
    const std::string original = copy.touch_block;
    // One added space is enough to count as different: templates are compared as exact text.
    copy.touch_block += " ";
    EXPECT_EQ(templates_section_title(copy), "3 · İLERİ — kod şablonları (varsayılandan farklı)");
    copy.touch_block = original;
    EXPECT_TRUE(templates_are_default(copy));

    // Only this template comes from another control, so the log names just this one. The target is
    // the copy's own control_unit, fanuc.
    copy.program_header = control_templates("siemens").program_header;
    convert_editor_templates(state, copy);
    EXPECT_EQ(log_texts(state), std::vector<std::string>{"Şablonlar fanuc kontrolüne çevrildi: Program başı"});
    EXPECT_EQ(copy.program_header, control_templates("fanuc").program_header);
}

TEST(MachineLibraryTexts, LogsAndTitlesReachTheUserTranslated) {
    ScratchFolder data;
    AppStateRes state;
    state.machines = {named("Maker M 50", 0)};
    export_library_machine(state, 0, data.path / "m.vxmak");
    export_library_machine(state, 0, data.path / "missing" / "m.vxmak");
    // The copy is named in the language the user works in, and its message shows that name as it stands.
    set_language("en");
    add_sample_to_library(state, sample_machines()[0], data.path);
    // The language is not part of state, so it has to be set back here, or the texts that follow
    // would be made in English.
    set_language("tr");
    Machine copy = machine_for_control("fanuc");
    copy.program_header = control_templates("siemens").program_header;
    convert_editor_templates(state, copy);
    copy.name = "Maker";
    (void)commit_editor_machine(state, copy, data.path, fixture_places);
    copy.probe_tool = "1\n2";
    (void)commit_editor_machine(state, copy, data.path, fixture_places);
    std::vector<std::string> texts = log_texts(state);
    texts.emplace_back(templates_section_title(copy));
    // An emptied template no longer equals the default, so the other form of the title gets into
    // the list as well.
    copy.touch_block.clear();
    texts.emplace_back(templates_section_title(copy));
    for (const Machine& sample : sample_machines()) texts.push_back(sample.name);
    texts.push_back(new_machine_from_choice({}).name);
    expect_every_text_translated(texts);
    const TranslationDictionaries& dictionaries = load_translation_dictionaries();
    // The message has a reason nested inside it, and both parts must be translated. The machine
    // name and the field name stay as they are.
    EXPECT_EQ(translate_chain(dictionaries.english, state.log.back().text),
              "Machine not saved: Machine 'Maker': field 'probe_tool' must be a single line; it holds a line "
              "break or control character (U+000A).");
}

TEST(MachineLibraryFile, FailedWriteIsAnErrorLeavesTheLibraryAndIsNeverReportedAsSaved) {
    ScratchFolder scratch;
    const fs::path data = scratch.path / "blocker";  // a file where the data folder should be
    // With a plain file at this path, neither the folder nor machines.json below it can be
    // created, so every library write in this test fails.
    library_test::write_text(data, "");
    AppStateRes state;
    state.machines = {named("A", 0), named("B", 1)};
    state.active_machine = 1;
    const std::vector<Machine> library = state.machines;
    // Looks through the whole log at the end of the test. The text is checked besides the level,
    // so a "saved" message logged at another level is caught too.
    const auto no_success = [&] {
        for (const LogEntry& entry : state.log) {
            EXPECT_NE(entry.level, LogLevel::Success) << entry.text;
            EXPECT_FALSE(entry.text.starts_with("Makine kaydedildi")) << entry.text;
        }
    };

    edit_library_machine(state, 0);
    Machine edited = *state.editor_machine;
    edited.name = "A yeni";
    EXPECT_FALSE(commit_editor_machine(state, edited, data, fixture_places));
    EXPECT_EQ(state.machines, library);
    EXPECT_EQ(state.editor_machine, edited);  // still open for another try
    EXPECT_EQ(state.editor_machine_index, 0u);
    // The failed write logs its own error first, then the commit adds what it means for the
    // editor.
    ASSERT_EQ(state.log.size(), 2u);
    EXPECT_TRUE(state.log[0].text.starts_with("Makine listesi kaydedil")) << state.log[0].text;
    EXPECT_EQ(state.log[1].text, "Makine kaydedilmedi: A yeni — makine listesi dosyaya yazılamadı; düzenleyici açık kaldı.");
    EXPECT_EQ(state.log[0].level, LogLevel::Error);
    EXPECT_EQ(state.log[1].level, LogLevel::Error);

    open_new_machine(state, {});
    EXPECT_FALSE(commit_editor_machine(state, *state.editor_machine, data, fixture_places));
    // A new machine is not in the list before the commit, so after the failed write it must not
    // stay there as an extra entry.
    EXPECT_EQ(state.machines, library);
    EXPECT_TRUE(state.editor_machine.has_value());

    cancel_editor_machine(state);
    delete_library_machine(state, 0, data);
    EXPECT_EQ(state.machines, library);
    // A delete that went through would have moved the active index from 1 to 0; it has to stay
    // together with the unchanged list.
    EXPECT_EQ(state.active_machine, 1u);
    EXPECT_EQ(state.log.back().text, "Makine silinmedi — makine listesi dosyaya yazılamadı.");

    add_sample_to_library(state, sample_machines()[0], data);
    EXPECT_EQ(state.machines, library);
    EXPECT_EQ(state.log.back().text, "Örnek makine eklenmedi — makine listesi dosyaya yazılamadı.");

    // This file can be read, so the failure comes only from writing the list, and the machines
    // just read must not stay in memory.
    load_machine_file(state, fixture("machines/shop_pair.json"), data);
    EXPECT_EQ(state.machines, library);
    EXPECT_EQ(state.log.back().text, "Makine yüklenemedi: makine listesi dosyaya yazılamadı");
    EXPECT_EQ(state.log.back().level, LogLevel::Error);
    no_success();
    expect_every_text_translated(log_texts(state));
}
