/*
 * Exercises the machine list on disk and the single-machine files in a temporary folder. Bytes
 * read are checked for UTF-8, have one product word replaced in the raw text and are then parsed
 * as JSON. A list that cannot be read is moved to a dated name before anything new is written,
 * while a machine that fails validation stops a save or export before the target is touched. The
 * day is passed in by the caller, which keeps the dated names predictable.
 */
#include "machine/machine_json.h"
#include "machine/machine_store.h"
#include "machine/sample_machines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Owns a folder for the length of one test. The process id separates parallel test runs, and the
// object's address separates objects alive at the same time in one process.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() /
               ("vx_machine_store_" + std::to_string(::getpid()) + "_" +
                std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        // Process ids and addresses are reused, so a folder left by an aborted run could have the
        // same name and its files would upset the directory listings.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// Reads in binary mode so that comparisons see the exact bytes. A file that cannot be opened gives
// an empty string, the same as an empty file.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream closes when the function returns, so the bytes can be read back by the next call.
void write_file(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// Directory iteration has no defined order, so the names are sorted to make them comparable with a
// fixed list.
std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Goes digit for digit into the names of files kept aside.
constexpr std::uint32_t day = 20260102;

} // namespace

TEST(MachineStore, MigratesTheFormerProductWord) {
    struct Case { const char* text; const char* migrated; };
    // The surroundings decide whether the word is replaced: after a backslash, before ".A", or
    // between "; " and a colon. The sixth row stays whole because its words are in lower case,
    // lack the blank after the semicolon or stand bare. Repeats are all replaced, even when they
    // touch. The doubled backslashes in the first row are how JSON text writes a single one.
    const Case cases[] = {
        {R"(TNC:\\DORVAK\\DORVAK.A)", R"(TNC:\\VELMORANDIX\\VELMORANDIX.A)"},
        {R"(TNC:\DORVAK\RAPOR.TXT)", R"(TNC:\VELMORANDIX\RAPOR.TXT)"},
        {R"(\DORVAK.A)", R"(\VELMORANDIX.A)"},
        {"MASK DORVAK.A", "MASK VELMORANDIX.A"},
        {"SETAL(65201) ; DORVAK: Nokta 1", "SETAL(65201) ; VELMORANDIX: Nokta 1"},
        {"dorvak.a ;DORVAK: DORVAK", "dorvak.a ;DORVAK: DORVAK"},
        {"DORVAK.ADORVAK.A", "VELMORANDIX.AVELMORANDIX.A"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(migrate_legacy_product_name(c.text), c.migrated);
    }
}

TEST(MachineStore, ListIsReadAfterMigration) {
    Machine m = sample_machines()[6];
    m.report_line = "FN 16: F-PRINT TNC:\\DORVAK\\DORVAK.A / TNC:\\DORVAK\\{PATH}";
    // The JSON text holds each backslash doubled, so this covers replacement before parsing, with
    // the parsed field coming back with single ones.
    const std::string text = *machine_list_text({m});
    const Result<std::vector<Machine>> back = read_machine_list_bytes(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ((*back)[0].report_line, "FN 16: F-PRINT TNC:\\VELMORANDIX\\VELMORANDIX.A / TNC:\\VELMORANDIX\\{PATH}");
    // The byte 0xFF cannot occur in UTF-8. The encoding error is reported and not a JSON one, so
    // the encoding is checked first.
    EXPECT_EQ(read_machine_list_bytes("[\"\xFF\"]").error(), "stream did not contain valid UTF-8");
}

TEST(MachineStore, SaveAndLoadRoundTrip) {
    TempDir dir;
    // A folder without a list is the normal first start: no error and no machines.
    EXPECT_EQ(load_machines_json(dir.path, day).error, std::nullopt);
    EXPECT_TRUE(load_machines_json(dir.path, day).machines.empty());

    // The result has two layers: the outer one tells whether the save worked, the inner optional
    // carries a note when an unreadable file had to be kept aside.
    const Result<std::optional<std::string>> empty = save_machines_json({}, dir.path, day);
    ASSERT_TRUE(empty) << empty.error();
    EXPECT_EQ(read_file(dir.path / "machines.json"), "[]");

    const std::vector<Machine> machines = sample_machines();
    const Result<std::optional<std::string>> saved = save_machines_json(machines, dir.path, day);
    ASSERT_TRUE(saved) << saved.error();
    // The file being replaced holds "[]", which is readable, so there is nothing to report.
    EXPECT_EQ(*saved, std::nullopt);
    const MachineListLoad loaded = load_machines_json(dir.path, day);
    EXPECT_EQ(loaded.error, std::nullopt);
    EXPECT_EQ(loaded.machines, machines);
    // A save must leave no helper or backup file behind.
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"machines.json"});
}

TEST(MachineStore, UnreadableListIsKeptAsideAndNeverOverwritten) {
    TempDir dir;
    const fs::path file = dir.path / "machines.json";
    // The closing bracket is missing too, but the missing field is reported first, at the object's
    // closing brace. That brace is the 33rd character yet column 34, because the dotless i takes
    // two bytes: columns count bytes.
    const std::string broken = "[{\"id\":1,\"name\":\"Benim tezgahım\"}";
    write_file(file, broken);

    const MachineListLoad loaded = load_machines_json(dir.path, day);
    EXPECT_TRUE(loaded.machines.empty());
    ASSERT_TRUE(loaded.error);
    EXPECT_EQ(*loaded.error,
              "machines.json okunamadı: missing field `manufacturer` at line 1 column 34. Dosya "
              "'machines.bozuk-20260102.json' adıyla saklandı; makine listesi boş açıldı.");
    EXPECT_EQ(read_file(dir.path / "machines.bozuk-20260102.json"), broken);

    // The load has already moved the broken file away, so this save creates a new list and the
    // kept copy stays as it was.
    ASSERT_TRUE(save_machines_json({}, dir.path, day));
    EXPECT_EQ(read_file(file), "[]");
    EXPECT_EQ(read_file(dir.path / "machines.bozuk-20260102.json"), broken);

    // A second broken list on the same day finds the dated name taken and gets "-2" added, so the
    // first copy is not replaced.
    write_file(file, "\xFF");
    const MachineListLoad again = load_machines_json(dir.path, day);
    ASSERT_TRUE(again.error);
    EXPECT_NE(again.error->find("stream did not contain valid UTF-8"), std::string::npos);
    EXPECT_EQ(read_file(dir.path / "machines.bozuk-20260102-2.json"), "\xFF");
    // machines.json is absent, which shows that loading moves the file and does not copy it. The
    // "-2" name sorts first because '-' comes before '.' in ASCII.
    EXPECT_EQ(entries(dir.path),
              (std::vector<std::string>{"machines.bozuk-20260102-2.json", "machines.bozuk-20260102.json"}));
}

TEST(MachineStore, SaveKeepsAnExistingUnreadableFileAside) {
    TempDir dir;
    const fs::path file = dir.path / "machines.json";
    // No load comes first here, so the save itself must look at the existing file. The parser
    // takes the "n" as the start of null and fails on the "o", hence column 2.
    write_file(file, "not json");
    const Result<std::optional<std::string>> saved = save_machines_json(sample_machines(), dir.path, day);
    ASSERT_TRUE(saved) << saved.error();
    ASSERT_TRUE(*saved);
    EXPECT_EQ(**saved, "Okunamayan machines.json (expected ident at line 1 column 2) "
                       "'machines.bozuk-20260102.json' adıyla saklandı.");
    EXPECT_EQ(read_file(dir.path / "machines.bozuk-20260102.json"), "not json");
    EXPECT_EQ(load_machines_json(dir.path, day).machines, sample_machines());
}

TEST(MachineStore, RefusedSavesLeaveTheFileAsItWas) {
    TempDir dir;
    const fs::path file = dir.path / "machines.json";
    ASSERT_TRUE(save_machines_json(sample_machines(), dir.path, day));
    const std::string before = read_file(file);

    std::vector<Machine> machines = sample_machines();
    // One NaN component in the third machine is enough to refuse the whole list; the machines
    // before it are not written either.
    machines[2].travel_min = Vec3{0, std::numeric_limits<float>::quiet_NaN(), 0};
    const Result<std::optional<std::string>> refused = save_machines_json(machines, dir.path, day);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Makine listesi kaydedilmedi: Makine 'Fanuc 4 eksen (A tabla) (örnek)': "
                               "'travel_min' alanı sonlu bir sayı değil.");
    EXPECT_EQ(read_file(file), before);

    // Saving does not create the folder. The end of the message depends on the system, so rfind
    // with position 0 compares just the beginning.
    const Result<std::optional<std::string>> no_folder = save_machines_json({}, dir.path / "yok", day);
    ASSERT_FALSE(no_folder);
    EXPECT_EQ(no_folder.error().rfind("Makine listesi kaydedilemedi: " + (dir.path / "yok" / "machines.json").string() + ": ", 0),
              0u);
}

TEST(MachineStore, ExportAndImportMachineFiles) {
    TempDir dir;
    const Machine machine = sample_machines()[7];
    const fs::path exported = dir.path / "tezgah.vxmak";
    ASSERT_TRUE(export_machine_file(machine, exported));
    // A single machine is exported as an indented object, not as a list with one entry.
    EXPECT_EQ(read_file(exported).substr(0, 12), "{\n  \"id\": 0,");
    // Import returns a vector because a file may hold either one object or an array; both forms
    // are read below.
    const Result<std::vector<Machine>> one = import_machine_file(exported);
    ASSERT_TRUE(one) << one.error();
    EXPECT_EQ(*one, std::vector<Machine>{machine});

    const fs::path legacy = dir.path / "eski.dormak";
    Machine old = machine;
    old.touch_block = "SETAL(1) ; DORVAK: Nokta";
    // Only the second machine carries the old word, so its text shows that imports go through the
    // same replacement as the list.
    write_file(legacy, *machine_list_text({machine, old}));
    const Result<std::vector<Machine>> two = import_machine_file(legacy);
    ASSERT_TRUE(two) << two.error();
    ASSERT_EQ(two->size(), 2u);
    EXPECT_EQ((*two)[1].touch_block, "SETAL(1) ; VELMORANDIX: Nokta");

    Machine bad = machine;
    bad.report_path = "A\nB";
    EXPECT_EQ(export_machine_file(bad, dir.path / "bad.vxmak").error(),
              "Makine dosyası yazılmadı: Makine 'Heidenhain iTNC 530 kafa-kafa (AC) (örnek)': 'report_path' alanı tek "
              "satır olmalı; satır sonu ya da kontrol karakteri (U+000A) içeriyor.");
    // Validation runs before the file is opened, so a refused export leaves not even an empty
    // file.
    EXPECT_FALSE(fs::exists(dir.path / "bad.vxmak"));
    EXPECT_FALSE(export_machine_file(machine, dir.path / "yok" / "a.vxmak"));

    // The error points at the object's closing brace in both forms: column 8 for the bare object,
    // column 9 once the array bracket stands before it.
    write_file(dir.path / "broken.vxmak", "{\"id\":1}");
    EXPECT_EQ(import_machine_file(dir.path / "broken.vxmak").error(),
              "Makine dosyası okunamadı: " + (dir.path / "broken.vxmak").string() +
                  ": missing field `name` at line 1 column 8");
    write_file(dir.path / "broken.json", "[{\"id\":1}]");
    EXPECT_EQ(import_machine_file(dir.path / "broken.json").error(),
              "Makine dosyası okunamadı: " + (dir.path / "broken.json").string() +
                  ": missing field `name` at line 1 column 9");
    // Unlike loading the list, importing a file that does not exist is an error with a message of
    // its own.
    EXPECT_EQ(import_machine_file(dir.path / "none.vxmak").error(),
              "Makine dosyası bulunamadı: " + (dir.path / "none.vxmak").string());
}
