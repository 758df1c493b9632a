#include "codegen/comment_translation.h"

#include "app/app_state.h"
#include "nc_lang/nc_words.h"

#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

struct Case {
    const char* input;
    const char* language;
    const char* control;
    const char* output;
};

std::string translated(std::string text, std::string_view language, std::string_view control) {
    translate_nc_comments(language, control, text);
    return text;
}

void expect_cases(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " / " + c.language + " / " + c.control);
        EXPECT_EQ(translated(c.input, c.language, c.control), c.output);
    }
}

}  // namespace

TEST(CommentTranslation, WorkedLinesOfEachControl) {
    expect_cases({
        {"M43  ; prob aktif et (program boyunca acik)", "en", "siemens", "M43  ; probe on (stays on for the whole program)"},
        {"; nokta 3 olculen Z", "de", "siemens", "; Punkt 3 gemessen Z"},
        {"; noktalar Dal_1 Dal 2 NOKTA-4 Nokta 5 nOKTA 6", "en", "siemens",
         "; noktalar Dal_1 Branch 2 POINT-4 Point 5 nOKTA 6"},
        {"L X+0 Y+0 R0 FMAX ; Yaklasim: ustten -Z", "de", "heidenhain", "L X+0 Y+0 R0 FMAX ; Anfahrt: von oben -Z"},
        {"; doner eksen kilit ac", "en", "siemens", "; rotary axis unclamp"},
        {"; DONER EKSEN KILIT", "en", "siemens", "; ROTARY AXIS CLAMP"},
        {"(PROB AKTIF ET PROGRAM BOYUNCA ACIK)", "en", "fanuc", "(PROBE ON STAYS ON FOR THE WHOLE PROGRAM)"},
        {"N20 (NOKTA 3)", "de", "fanuc", "N20 (PUNKT 3)"},
        {"N10 DPRNT[NOKTA*#1[30]]", "en", "fanuc", "N10 DPRNT[NOKTA*#1[30]]"},
        // A control key that is not exactly "fanuc" takes the semicolon form.
        {"(NOKTA 3)", "en", "Fanuc", "(NOKTA 3)"},
        {"; nokta 3", "en", "", "; point 3"},
    });
}

TEST(CommentTranslation, OnlyEnglishAndGermanChangeAnything) {
    const std::string program = "M43  ; prob aktif et (program boyunca acik)\r\n(NOKTA 1)\n; nokta 2";
    for (const char* language : {"tr", "", "EN", "de ", "fr"}) {
        for (const char* control : {"siemens", "fanuc", "heidenhain"}) {
            SCOPED_TRACE(std::string(language) + "/" + control);
            EXPECT_EQ(translated(program, language, control), program);
        }
    }
}

TEST(CommentTranslation, LinesAndLineEndsStayAsTheyWere) {
    EXPECT_EQ(translated("; nokta 1\r\n; nokta 2\n\r\n; fark\n", "en", "siemens"),
              "; point 1\r\n; point 2\n\r\n; difference\n");
    EXPECT_EQ(translated("(NOKTA 1)\r\nG0 X1.\r\n", "de", "fanuc"), "(PUNKT 1)\r\nG0 X1.\r\n");
    EXPECT_EQ(translated("", "en", "fanuc"), "");
    EXPECT_EQ(translated("\n\n", "en", "siemens"), "\n\n");
}

TEST(CommentTranslation, FanucLinesItMustLeaveAlone) {
    expect_cases({
        // Report output, with or without a block number, even with parentheses in it.
        {"  N120 DPRNT[NOKTA (1)]", "en", "fanuc", "  N120 DPRNT[NOKTA (1)]"},
        {"DPRNT[MESAFE*1*#106[43]]", "de", "fanuc", "DPRNT[MESAFE*1*#106[43]]"},
        // Nested or unbalanced parentheses: translating would change what the control reads as comment.
        {"(NOKTA 1 (DAL 2) MESAFE)", "en", "fanuc", "(NOKTA 1 (DAL 2) MESAFE)"},
        {"G0 X1. (NOKTA 1", "en", "fanuc", "G0 X1. (NOKTA 1"},
        {"G0 X1. NOKTA 1)", "en", "fanuc", "G0 X1. NOKTA 1)"},
        {"(NOKTA 1) (DAL 2", "en", "fanuc", "(NOKTA 1) (DAL 2"},
        // No table text: the exact bytes, even when not comment-safe.
        {"(nokta 1)", "en", "fanuc", "(nokta 1)"},
        {"G0 X1. Y2.", "en", "fanuc", "G0 X1. Y2."},
        // Words only as whole words; "Cap" and "cap" are not the upper-case row "CAP".
        {"(NOKTALAR)", "en", "fanuc", "(NOKTALAR)"},
    });
}

TEST(CommentTranslation, FanucCommentsThatChangeAreMadeCommentSafeAndCut) {
    expect_cases({
        {"IF[#1GT0]THEN#3000=1(NOKTA 4 PROB TETIKLENMEDI)", "en", "fanuc",
         "IF[#1GT0]THEN#3000=1(POINT 4 PROBE NOT TRIGGERED)"},
        {"G0 X1. (NOKTA 1) Y2. (CAP 2)", "de", "fanuc", "G0 X1. (PUNKT 1) Y2. (DURCHMESSER 2)"},
        {"(STYLI RADIUS DUZELTMESI TAKIM TABLOSU)", "de", "fanuc", "(TASTKUGELRADIUS-KORREKTUR WERKZEUGTABELLE)"},
        {"(TOLERANS KONTROLU NOKTA 3 -0.05 .. 0.05)", "en", "fanuc", "(TOLERANCE CHECK POINT 3 -0.05 .. 0.05)"},
    });
    // The longest sentences are worded to fit the Fanuc comment whole.
    EXPECT_EQ(translated("(YAZMA KIPI DUZELT - ESKI SIFIR SAPMA, SAPMA = OLCULEN - NOMINAL)", "de", "fanuc"),
              "(SCHREIBMODUS KORRIGIEREN - NULLPUNKT PLUS ABWEICHUNG = GEMESSEN - NOMINAL)");
    EXPECT_EQ(translated("(PROB TETIKLENMEDIYSE DOKUNMA BLOGU BURAYA ATLAR)", "en", "fanuc"),
              "(THE TOUCH BLOCK JUMPS HERE IF THE PROBE IS NOT TRIGGERED)");
    EXPECT_EQ(translated("(PARCA SIFIRLAMA OLCULEN - NOMINAL SAPMA SIFIR ADRESLERINE YAZILIYOR)", "de", "fanuc"),
              "(NULLPUNKT SETZEN ABWEICHUNG GEMESSEN - NOMINAL IN DIE NULLPUNKTADRESSEN)");
}

TEST(CommentTranslation, SemicolonCommentsKeepCodeAndQuotedTexts) {
    expect_cases({
        // A ";" inside quotes starts no comment.
        {"MSG(\"nokta; 1\")", "en", "siemens", "MSG(\"nokta; 1\")"},
        {"MSG(\"nokta 1\")  ; \"nokta\" nokta", "en", "siemens", "MSG(\"nokta 1\")  ; \"nokta\" point"},
        {"; \".h Kaydet\" bu dosyayi programin yanina yazar, icerigi:  \"%S\",QS1601;", "de", "heidenhain",
         "; \".h speichern\" schreibt diese Datei neben das Programm, Inhalt:  \"%S\",QS1601;"},
        {"; \".h Kaydet\" bu dosyayi programin yanina yazar, icerigi:  \"%S\",QS1601;", "en", "heidenhain",
         "; \"Save .h\" writes this file next to the program, content:  \"%S\",QS1601;"},
        // An unclosed quote leaves the rest of the comment as it is.
        {"G0 ; nokta \"nokta fark", "en", "siemens", "G0 ; point \"nokta fark"},
        // Report text built in quotes stays Turkish.
        {"DECLARE STRING QS1601 = \"NOKTA 1  X \"", "en", "heidenhain", "DECLARE STRING QS1601 = \"NOKTA 1  X \""},
        {"; WRITE(_HD,\"Mesafe {A}-{B}: \" << {REG})", "en", "siemens", "; WRITE(_HD,\"Mesafe {A}-{B}: \" << {REG})"},
        // The two halves of one comment over two lines, each translated by itself.
        {"; ornek: CYCL DEF 247 DATUM SET ~ Q339 preset numarasi (kendi preset\n; tablonuza gore duzenleyin)", "en",
         "heidenhain",
         "; example: CYCL DEF 247 DATUM SET ~ Q339 preset number (adapt to your own preset\n; table)"},
    });
}

TEST(CommentTranslation, LongestPhraseFirstAndNeverInsideAWord) {
    expect_cases({
        {"; P#1 - P#2 mesafesi (olculdu)", "en", "siemens", "; P#1 - P#2 distance (measured)"},
        {"; doner eksen kilit ac", "de", "siemens", "; Rundachse loesen"},
        {"; geri cekme", "en", "siemens", "; geri cekme"},  // "geri cek" ends inside a word
        {"; (olculdu) fark", "de", "heidenhain", "; (gemessen) Differenz"},
        {"; ===== MESAFE: bkz. dal ayarları =====", "en", "siemens", "; ===== DISTANCE: see branch settings ====="},
        {"; ===== MESAFE (olculdu): bkz. dal ayarları =====", "de", "siemens",
         "; ===== ABSTAND (gemessen): siehe Zweigeinstellungen ====="},
    });
}

TEST(CommentTranslation, CaseVariantsOfRowsAndWords) {
    expect_cases({
        {"; nokta NOKTA Nokta nOKTA", "en", "siemens", "; point POINT Point nOKTA"},
        {"; Dal DAL dal", "de", "siemens", "; Zweig ZWEIG dal"},
        {"; CAP Cap cap", "en", "siemens", "; DIAMETER Cap cap"},
        {"; PROB PASIF ET", "en", "siemens", "; PROBE OFF"},
        {"; Prob pasif et", "de", "siemens", "; Messtaster aus"},
        {"; BKZ. DAL AYARLARI", "en", "siemens", "; SEE BRANCH SETTINGS"},
    });
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(case_variants("nokta", "point"), (Pairs{{"nokta", "point"}, {"NOKTA", "POINT"}, {"Nokta", "Point"}}));
    EXPECT_EQ(case_variants("CAP", "DIAMETER"), (Pairs{{"CAP", "DIAMETER"}}));
    EXPECT_EQ(case_variants("ılık", "warm"), (Pairs{{"ılık", "warm"}, {"ILIK", "WARM"}, {"Ilık", "Warm"}}));
    EXPECT_EQ(case_variants("ğ", "g"), (Pairs{{"ğ", "g"}, {"Ğ", "G"}}));
    EXPECT_EQ(case_variants("", "x"), (Pairs{{"", "x"}}));
}

TEST(CommentTranslation, StateChoosesLanguageAndControl) {
    AppStateRes state;
    std::string program = "(NOKTA 1)\n; nokta 2";
    state.language = "de";
    translate_nc_comments(state, program);
    EXPECT_EQ(program, "(NOKTA 1)\n; Punkt 2");  // no machine: semicolon form

    Machine fanuc;
    fanuc.control_unit = "fanuc";
    state.machines = {fanuc};
    state.active_machine = 0;
    program = "(NOKTA 1)\n; nokta 2";
    translate_nc_comments(state, program);
    EXPECT_EQ(program, "(PUNKT 1)\n; nokta 2");

    state.active_machine = 3;  // outside the list: no machine
    program = "(NOKTA 1)";
    translate_nc_comments(state, program);
    EXPECT_EQ(program, "(NOKTA 1)");
}

TEST(CommentTranslation, TablesHoldPlainAsciiRenderingsOfDistinctTurkishTexts) {
    EXPECT_EQ(nc_phrase_table().size(), 100u);
    EXPECT_EQ(nc_phrase_table()[0].turkish, "PICK TABANLI OLCUM PROGRAMI");
    EXPECT_EQ(nc_phrase_table()[99].turkish, "olculen Z (styli ucu)");
    EXPECT_EQ(nc_quoted_phrase().turkish.size(), 11u);
    std::set<std::string_view> seen;
    auto check = [&](const NcLangEntry& row) {
        SCOPED_TRACE(std::string(row.turkish));
        EXPECT_TRUE(seen.insert(row.turkish).second);
        for (const std::string_view text : {row.english, row.german}) {
            EXPECT_FALSE(text.empty());
            for (const char c : text) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << text;
        }
    };
    for (const NcLangEntry& row : nc_phrase_table()) check(row);
    for (const NcLangEntry& row : nc_word_table()) check(row);
    check(nc_quoted_phrase());
}

namespace {

std::string upper_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// The words of a comment; file names and paths ("RAPOR.TXT", "TNC:\\VELMORANDIX") are names, not words.
std::vector<std::string> ascii_words(std::string_view text) {
    std::string names_out;
    std::istringstream tokens{std::string(text)};
    for (std::string token; tokens >> token;) {
        const bool name = token.find('\\') != std::string::npos ||
                          (token.find('.') != std::string::npos && token.find('.') + 1 < token.size() &&
                           std::isalpha(static_cast<unsigned char>(token[token.find('.') + 1])));
        if (!name) names_out += token + " ";
    }
    std::vector<std::string> words;
    std::string word;
    for (const char c : upper_ascii(names_out) + " ") {
        if ((c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80) {
            word += c;
        } else {
            if (word.size() >= 3) words.push_back(word);
            word.clear();
        }
    }
    return words;
}

// Words of the tables' Turkish texts that no English or German rendering uses: one of them left in a
// translated comment means the comment came out half translated.
std::set<std::string> turkish_only_words() {
    std::set<std::string> turkish, translated;
    auto add = [&](const NcLangEntry& row) {
        for (const std::string& w : ascii_words(nc_comment_text(row.turkish))) turkish.insert(w);
        for (const std::string_view text : {row.english, row.german}) {
            for (const std::string& w : ascii_words(text)) translated.insert(w);
        }
    };
    for (const NcLangEntry& row : nc_phrase_table()) add(row);
    for (const NcLangEntry& row : nc_word_table()) add(row);
    std::set<std::string> only;
    for (const std::string& w : turkish) {
        if (!translated.contains(w)) only.insert(w);
    }
    return only;
}

// The comment of a line with quoted texts (report words the results import reads) taken out.
std::string comment_without_quotes(std::string_view comment) {
    std::string out;
    bool quoted = false;
    for (const char c : comment) {
        if (c == '"') quoted = !quoted;
        else if (!quoted) out += c;
    }
    return out;
}

}  // namespace

// Every comment of the sample programs of the three controls comes out whole in English and German:
// no Turkish word of the tables left beside translated ones, and no Fanuc comment longer than the
// control takes (so none had to be cut).
TEST(CommentTranslation, SampleProgramsTranslateWholeAndStayWithinTheFanucCommentLength) {
#ifndef VX_GOLDEN_DIR
    GTEST_SKIP() << "no sample programs";
#else
    const std::set<std::string> turkish = turkish_only_words();
    ASSERT_TRUE(turkish.contains("TETIKLENMEDIYSE"));
    int programs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VX_GOLDEN_DIR)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream source;
        source << in.rdbuf();
        const bool fanuc = entry.path().extension() == ".nc";
        ++programs;
        for (const char* language : {"en", "de"}) {
            std::istringstream lines(source.str());
            for (std::string line; std::getline(lines, line);) {
                SCOPED_TRACE(entry.path().filename().string() + " / " + language + ": " + line);
                const std::string out = translated(line, language, fanuc ? "fanuc" : "siemens");
                std::string comment;
                if (fanuc) {
                    if (line.find("DPRNT") != std::string::npos) continue;
                    for (std::size_t open = line.find('('); open != std::string::npos; open = line.find('(', open + 1)) {
                        const std::size_t close = line.find(')', open);
                        ASSERT_NE(close, std::string::npos);
                        const std::string whole = translate_comment_text(line.substr(open + 1, close - open - 1), language, true);
                        EXPECT_LE(whole.size(), 78u) << whole;
                        comment += whole + " ";
                    }
                } else if (const std::size_t semicolon = out.find(';'); semicolon != std::string::npos) {
                    comment = comment_without_quotes(out.substr(semicolon));
                }
                for (const std::string& word : ascii_words(comment)) EXPECT_FALSE(turkish.contains(word)) << word;
            }
        }
    }
    EXPECT_EQ(programs, 8);
#endif
}

// Every line of every sample program keeps in English and German what the control reads: the code
// outside the comments byte for byte, and in the comments every NC word and variable the Turkish
// one names ("#100", "Q1603", "R104", "G54", "N9999"); a Fanuc comment stays within 78 characters
// and ends on a whole word of its full rendering.
TEST(CommentTranslation, SampleProgramsKeepEveryNcWordAndVariableAndWholeWords) {
#ifndef VX_GOLDEN_DIR
    GTEST_SKIP() << "no sample programs";
#else
    const std::regex nc_word(R"((#\d+|\b[QRGMNT]\d+(\.\d+)?\b))");
    const auto words_of = [&](const std::string& text) {
        std::multiset<std::string> found;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), nc_word); it != std::sregex_iterator(); ++it) {
            found.insert(it->str());
        }
        return found;
    };
    // The comments of a line and the line with them taken out.
    struct Split {
        std::string code;
        std::vector<std::string> comments;
    };
    const auto split = [](const std::string& line, bool fanuc) {
        Split out;
        if (!fanuc) {
            const std::size_t at = line.find(';');
            out.code = line.substr(0, at);
            if (at != std::string::npos) out.comments.push_back(line.substr(at + 1));
            return out;
        }
        std::size_t at = 0;
        for (std::size_t open = line.find('('); open != std::string::npos; open = line.find('(', at)) {
            const std::size_t close = line.find(')', open);
            if (close == std::string::npos) break;
            out.code += line.substr(at, open - at);
            out.comments.push_back(line.substr(open + 1, close - open - 1));
            at = close + 1;
        }
        out.code += line.substr(std::min(at, line.size()));
        return out;
    };
    std::size_t comments_seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VX_GOLDEN_DIR)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream source;
        source << in.rdbuf();
        const bool fanuc = entry.path().extension() == ".nc";
        for (const char* language : {"en", "de"}) {
            const std::string out_text = translated(source.str(), language, fanuc ? "fanuc" : "siemens");
            std::istringstream turkish_lines(source.str()), out_lines(out_text);
            std::string tr_line, out_line;
            while (std::getline(turkish_lines, tr_line)) {
                ASSERT_TRUE(std::getline(out_lines, out_line));
                SCOPED_TRACE(entry.path().filename().string() + " / " + language + ": " + tr_line + " -> " + out_line);
                if (fanuc && tr_line.find("DPRNT[") != std::string::npos) {
                    EXPECT_EQ(out_line, tr_line);
                    continue;
                }
                const Split a = split(tr_line, fanuc), b = split(out_line, fanuc);
                EXPECT_EQ(b.code, a.code);
                ASSERT_EQ(b.comments.size(), a.comments.size());
                for (std::size_t k = 0; k < a.comments.size(); ++k) {
                    ++comments_seen;
                    const std::multiset<std::string> kept = words_of(b.comments[k]);
                    for (const std::string& w : words_of(a.comments[k])) EXPECT_TRUE(kept.contains(w)) << w;
                    if (fanuc) EXPECT_LE(b.comments[k].size(), 78u);
                }
            }
        }
    }
    EXPECT_GT(comments_seen, 500u);
#endif
}

// No rendering of the tables needs cutting to fit a Fanuc comment, so a translated comment never
// ends inside a word ("...BIS ZUM SCHLIESS").
TEST(CommentTranslation, EveryRenderingFitsAFanucCommentWhole) {
    const auto fits = [](std::string_view text) {
        std::string upper;
        for (char c : text) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const std::string safe = nc_comment_text(upper);
        EXPECT_LE(safe.size(), 78u) << text;
        // Nothing but blanks and characters the control drops differ: no word lost at the end.
        EXPECT_EQ(ascii_words(safe), ascii_words(upper)) << text;
    };
    for (const NcLangEntry& row : nc_phrase_table()) {
        fits(row.english);
        fits(row.german);
    }
    EXPECT_EQ(nc_comment_text(std::string(70, 'A') + " SCHLIESSEN"), std::string(70, 'A'));
}
