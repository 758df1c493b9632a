// The texts of the ordinary roads reach an English or German user whole: a failed model load in the
// console, names the program gives, file names that must stay as they are, counts of one.
#include "app/app_state.h"
#include "basics/read_file.h"
#include "plan/operation_sync.h"
#include "i18n/dictionaries.h"
#include "i18n/translate.h"
#include "loader/import_worker.h"
#include "loader/load_model.h"
#include "machine/sample_machines.h"
#include "occt_import/test_shapes.h"
#include "project/saved_project.h"
#include "tests/i18n/translated_texts.h"
#include "tests/plan/plan_fixtures.h"
#include "ui/plan/undo_history.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <span>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct LanguageGuard {
    ~LanguageGuard() { set_language("tr"); }
};

std::string in_language(const char* language, std::string_view text) {
    set_language(language);
    std::string out = tr(text);
    set_language("tr");
    return out;
}

// A Turkish text and how it reads in a language.
struct ShownText {
    const char* language;
    const char* turkish;
    const char* shown;
};

void expect_shown(std::span<const ShownText> cases) {
    for (const ShownText& c : cases) EXPECT_EQ(in_language(c.language, c.turkish), c.shown) << c.turkish;
}

} // namespace

// Every way a model can fail to open, as the console logs it ("✗ " and the refusal).
TEST(UserLanguage, EveryModelLoadRefusalReadsInEnglishAndGerman) {
    const fs::path dir = fs::temp_directory_path() / ("vx_user_language_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "garbage.step") << "this is not a STEP file\n";
    std::ofstream(dir / "garbage.igs") << "nor is this an IGES file\n";
    ASSERT_EQ(occt_write_test_shape(TestShape::EdgeOnly, TestShapeFormat::Step, (dir / "edge.step").string()), "");
    std::vector<std::string> logged;
    for (const char* name : {"garbage.step", "garbage.igs", "edge.step", "missing.iges", "model.obj", "bad\xff.step"}) {
        const Result<LoadedMesh> mesh = load_model(dir / name);
        ASSERT_FALSE(mesh) << name;
        logged.push_back("✗ " + mesh.error());
    }
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGKILL, SIGTERM, 77}) {
        logged.push_back("✗ " + import_crashed_text(signal));
    }
    logged.push_back("✗ " + import_timed_out_text(90.0));
    logged.push_back("✗ " + import_cancelled_text());
    logged.push_back("✗ " + not_regular_file_text());
    logged.push_back("✗ " + file_too_large_text(3u << 30, 2u << 30));
    expect_every_text_translated(logged);
    // The signal is named in the program's words, never the C library's English.
    EXPECT_EQ(import_crashed_text(SIGSEGV), "İçe aktarma çöktü (bellek erişim hatası) — dosya bozuk; model yüklenmedi.");
    EXPECT_EQ(in_language("en", "✗ " + import_crashed_text(SIGSEGV)),
              "✗ The import crashed (memory access error) — the file is damaged; no model was loaded.");
    fs::remove_all(dir);
}

// A file name never goes through translation, however much it looks like a program text.
TEST(UserLanguage, FileNamesStayAsTheUserWroteThem) {
    LanguageGuard guard;
    const std::string file = "Dal 3 — kopya.stl";
    EXPECT_EQ(in_language("en", fmt::format("{} — {} üçgen.", file, 2)), "Dal 3 — kopya.stl — 2 triangles.");
    EXPECT_EQ(in_language("en", fmt::format("{} — {} üçgen.", "part.stl", 1)), "part.stl — 1 triangle.");
    EXPECT_EQ(in_language("de", fmt::format("{} — {} üçgen.", file, 12)), "Dal 3 — kopya.stl — 12 Dreiecke.");
    EXPECT_EQ(in_language("en", "Proje kaydedildi: /home/a/Nokta 4.vxproj"), "Project saved: /home/a/Nokta 4.vxproj");
    EXPECT_EQ(in_language("de", "Desteklenmeyen format: .kaydet"), "Nicht unterstütztes Format: .kaydet");
}

TEST(UserLanguage, CountsOfOneTakeTheSingular) {
    const ShownText cases[] = {
        {"en", "Proje açıldı — 1 nokta", "Project opened — 1 point"},
        {"en", "Proje açıldı — 2 nokta (model yok)", "Project opened — 2 points (no model)"},
        {"en", "PROJE AĞACI — 1 nokta", "PROJECT TREE — 1 point"},
        {"de", "1 nokta", "1 Punkt"},
        {"de", "21 nokta", "21 Punkte"},
        {"en", "Sonuç dosyası: 3 nokta, 1 çap, 1 mesafe.", "Results file: 3 points, 1 diameter, 1 distance."},
        {"de", "DXF yüklendi: 1 varlık (0 daire)", "DXF geladen: 1 Element (0 Kreise)"},
    };
    expect_shown(cases);
}

// The undo and redo steps as the history names them ("+1 genişlik", "-4 nokta, -1 daire"), in the
// hover texts and messages the history buttons compose: each count with its own form.
TEST(UserLanguage, UndoStepsCountTheirItemsInTheRightForm) {
    struct Counts {
        std::size_t points = 0, circles = 0, widths = 0, cylinders = 0, spheres = 0, planes = 0, groups = 0;
    };
    const auto project = [](const Counts& c) {
        SavedProject p;
        for (std::size_t i = 0; i < c.points; ++i) p.points.push_back(plan_fixtures::point(i + 1, {float(i), 0, 0}));
        p.circles.resize(c.circles);
        p.widths.resize(c.widths);
        p.cylinders.resize(c.cylinders);
        p.spheres.resize(c.spheres);
        p.planes.resize(c.planes);
        for (std::size_t i = 0; i < c.groups; ++i) p.groups.push_back(plan_fixtures::branch(i + 1));
        return p;
    };
    const std::string width = undo_step_label(project({}), project({.widths = 1}));
    const std::string mixed = undo_step_label(project({.points = 5, .circles = 1}), project({.points = 1, .groups = 1}));
    const std::string features =
        undo_step_label(project({.cylinders = 1, .planes = 1}), project({.widths = 1, .spheres = 2}));
    const std::string plurals =
        undo_step_label(project({.planes = 2, .groups = 2}), project({.widths = 3, .spheres = 1}));
    SavedProject edited = project({.points = 3});
    for (ProbePoint& p : edited.points) p.pos.z = 5.0f;
    const std::string three_edited = undo_step_label(project({.points = 3}), edited);
    ASSERT_EQ(width, "+1 genişlik");
    ASSERT_EQ(features, "+1 genişlik, -1 silindir, +2 küre, -1 düzlem");
    ASSERT_EQ(three_edited, "3 nokta düzenlendi");

    const auto undone = [](const std::string& label) { return fmt::format("Geri alındı: {}", label); };
    const auto redone = [](const std::string& label) { return fmt::format("Yeniden yapıldı: {}", label); };
    const auto undo_hover = [](const std::string& label) { return fmt::format("Geri al: {}  (Ctrl+Z)", label); };
    const auto redo_hover = [](const std::string& label) { return fmt::format("Yinele: {}  (Ctrl+Y)", label); };
    struct Case {
        const char* language;
        std::string turkish;
        const char* shown;
    };
    const Case cases[] = {
        {"en", undone(width), "Undone: +1 width"},
        {"de", undone(width), "Rückgängig gemacht: +1 Breite"},
        {"en", undo_hover(mixed), "Undo: -4 points, -1 circle, +1 branch  (Ctrl+Z)"},
        {"de", undo_hover(mixed), "Rückgängig: -4 Punkte, -1 Kreis, +1 Zweig  (Strg+Z)"},
        {"en", redone(features), "Redone: +1 width, -1 cylinder, +2 spheres, -1 plane"},
        {"de", redone(features), "Wiederhergestellt: +1 Breite, -1 Zylinder, +2 Kugeln, -1 Ebene"},
        {"en", redo_hover(plurals), "Redo: +3 widths, +1 sphere, -2 planes, -2 branches  (Ctrl+Y)"},
        {"de", redo_hover(plurals), "Wiederholen: +3 Breiten, +1 Kugel, -2 Ebenen, -2 Zweige  (Strg+Y)"},
        {"en", undo_hover(three_edited), "Undo: 3 points edited  (Ctrl+Z)"},
        {"de", undone(three_edited), "Rückgängig gemacht: 3 Punkte bearbeitet"},
        {"en", undone("1 nokta düzenlendi"), "Undone: 1 point edited"},
        {"de", redone("1 nokta düzenlendi"), "Wiederhergestellt: 1 Punkt bearbeitet"},
    };
    for (const Case& c : cases) EXPECT_EQ(in_language(c.language, c.turkish), c.shown) << c.turkish;
}

// Names the program gives follow the language the user works in; the stored name stays Turkish so a
// Turkish user sees it in Turkish.
TEST(UserLanguage, ProgramGivenNamesFollowTheLanguage) {
    LanguageGuard guard;
    EXPECT_EQ(in_language("en", "Daire 3"), "Circle 3");
    EXPECT_EQ(in_language("de", "Genişlik 2"), "Breite 2");
    EXPECT_EQ(in_language("en", "Silindir 1"), "Cylinder 1");
    EXPECT_EQ(in_language("tr", "Daire 3"), "Daire 3");
    // Shown as a name: the program's own names translate, a typed one never does.
    set_language("en");
    EXPECT_EQ(given_name("Dal 3"), "Branch 3");
    EXPECT_EQ(given_name("Nokta #4"), "Point #4");
    EXPECT_EQ(given_name("Daire 1/2"), "Circle 1/2");
    for (const char* typed : {"Üst", "Dal 3 — kopya", "Dal", "Dal 3/", "Kaydet", "Daire x"}) EXPECT_EQ(given_name(typed), typed);
    set_language("tr");

    const Machine sample = sample_machines().front();
    std::vector<Machine> machines;
    set_language("en");
    (void)add_sample_copy(machines, sample);
    set_language("de");
    (void)add_sample_copy(machines, sample);
    set_language("tr");
    (void)add_sample_copy(machines, sample);
    // The copy keeps the program's own name, shown in the language of the moment; a renamed copy
    // is the user's name.
    ASSERT_EQ(machines.size(), 3u);
    for (const Machine& m : machines) EXPECT_EQ(m.name, sample.name);
    set_language("en");
    EXPECT_EQ(shown_machine_name(machines[0].name), "Fanuc 3-axis vertical machining (sample)");
    set_language("de");
    EXPECT_FALSE(has_turkish_letter(shown_machine_name(machines[1].name))) << shown_machine_name(machines[1].name);
    EXPECT_EQ(shown_machine_name("Fanuc 3 eksen dik işleme — benim"), "Fanuc 3 eksen dik işleme — benim");
    set_language("tr");
    EXPECT_EQ(shown_machine_name(machines[2].name), sample.name);
}

// A name the user typed stands as typed in every text that shows a branch, feature or point name,
// even when it reads like a program text ("Kaydet") or a given name with more after it ("Dal 3 —
// kopya"); a name the program gave ("Dal 4") follows the language.
TEST(UserLanguage, TypedNamesStandAsTypedWhereverANameIsShown) {
    const TranslationDictionaries& dictionaries = load_translation_dictionaries();
    struct Language {
        const char* code;
        const TranslationDictionary* dictionary;
        const char* given;
    };
    const Language languages[] = {{"en", &dictionaries.english, "Branch 4"}, {"de", &dictionaries.german, "Zweig 4"}};
    int rows_with_names = 0;
    for (const Language& language : languages) {
        const nlohmann::json rows =
            nlohmann::json::parse(std::string_view(language.code) == "en" ? english_dictionary_json() : german_dictionary_json());
        for (const auto& [key, value] : rows.items()) {
            const std::string translation = value.get<std::string>();
            if (translation.find("{~") == std::string::npos) continue;
            ++rows_with_names;
            for (const char* name : {"Kaydet", "Dal 3 — kopya", "İptal", "Dal 4"}) {
                // Every hole the template shows as a name gets the name, the others a count.
                std::string text;
                int hole = 0;
                for (std::size_t at = 0; at < key.size();) {
                    if (key.compare(at, 2, "{}") != 0) {
                        text += key[at++];
                        continue;
                    }
                    ++hole;
                    const bool is_name = translation.find("{~" + std::to_string(hole) + "}") != std::string::npos;
                    text += is_name ? name : "7";
                    at += 2;
                }
                SCOPED_TRACE(language.code + (" " + text));
                const std::string shown = translate_chain(*language.dictionary, text);
                const std::string expected = std::string_view(name) == "Dal 4" ? language.given : name;
                EXPECT_NE(shown.find(expected), std::string::npos) << shown;
                if (std::string_view(name) == "Dal 4") EXPECT_EQ(shown.find("Dal 4"), std::string::npos) << shown;
            }
        }
    }
    EXPECT_GT(rows_with_names, 40);

    // The operations list names its entries after the branches: typed ones as typed.
    using plan_fixtures::branch;
    using plan_fixtures::in_branch;
    using plan_fixtures::point;
    AppStateRes state;
    state.groups = {branch(1, "measure", "Kaydet"), branch(2, "measure", "Dal 3 — kopya"), branch(3, "measure", "Dal 4"),
                    branch(4, "wcs", "İptal")};
    state.groups[3].wcs_register = "G55";
    state.points = {in_branch(point(10), 1), in_branch(point(11), 2), in_branch(point(12), 3), in_branch(point(13), 4)};
    sync_operations(state);
    std::vector<std::string> english, german;
    for (const Operation& op : state.operations.ops) {
        english.push_back(in_language("en", op.name));
        german.push_back(in_language("de", op.name));
    }
    EXPECT_EQ(english, (std::vector<std::string>{"Kaydet — measurement", "Dal 3 — kopya — measurement",
                                                 "Branch 4 — measurement", "İptal — measurement", "İptal — write WCS (G55)"}));
    EXPECT_EQ(german, (std::vector<std::string>{"Kaydet — Messung", "Dal 3 — kopya — Messung", "Zweig 4 — Messung",
                                                "İptal — Messung", "İptal — WCS schreiben (G55)"}));
}
