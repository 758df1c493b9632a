// The texts code generation logs and lists reach the user translated: composed texts through the
// dictionaries' patterns, their inserted parts one by one.
#include "i18n/translate.h"

#include <gtest/gtest.h>

// Feeds Turkish messages through translate_chain, once with the English dictionary and once with
// the German one, and compares each result with a complete expected sentence. The rows mix fixed
// wording with inserted counts, names, axis letters and coordinates, so a row passes only when the
// sentence and the parts inside it both come out right. The Turkish texts stand here as literals
// and nothing is generated, so a message reworded in the generator needs its row edited as well.
TEST(GenerationTexts, ComposedTextsTranslateWhole) {
    const TranslationDictionaries& d = load_translation_dictionaries();
    // Only the Turkish text is input. The other two are full expected outputs, so quotes, dashes
    // and punctuation count as much as the words.
    struct Case { const char* turkish; const char* english; const char* german; };
    // Inserted parts are treated differently. Numbers and coordinates pass through unchanged, and
    // so do the branch names 'Ön yüz' and 'W'. 'Dal 1' becomes 'Branch 1' or 'Zweig 1', and a
    // known term such as 'İç Çap' becomes 'Inner diameter'. The count also picks the wording: '2
    // hareket' gives '2 moves touch' but '1 hareket' gives '1 move touches', although the Turkish
    // verb is the same in both.
    const Case cases[] = {
        {"12 nokta için MPF üretildi.", "MPF generated for 12 points.", "MPF für 12 Punkte erzeugt."},
        {"3 nokta için G Kodu üretildi.", "G-code generated for 3 points.", "G-Code für 3 Punkte erzeugt."},
        {"Yol çarpışma kontrolü: yapılmadı — model yüklü değil (0 ms)",
         "Path collision check: not run — no model loaded (0 ms)",
         "Bahn-Kollisionsprüfung: nicht ausgeführt — kein Modell geladen (0 ms)"},
        {"Yol çarpışma kontrolü: 2 uyarı (15 ms)", "Path collision check: 2 warnings (15 ms)",
         "Bahn-Kollisionsprüfung: 2 Warnungen (15 ms)"},
        {"'Ön yüz' dalında YOL ÇARPIŞMASI: 2 hareket parçaya değiyor — ilk: nokta #4, yaklaşma, X1.0 Y2.0 Z3.0 "
         "(stylus sapı). Noktanın yaklaşma/uzaklaşmasını ya da çıkışını düzeltin; simülasyonda adım 7 civarına bakın.",
         "PATH COLLISION in branch 'Ön yüz': 2 moves touch the part — first: point #4, approach, X1.0 Y2.0 Z3.0 "
         "(stylus shank). Correct the point's approach/retract or its exit; look around step 7 in the simulation.",
         "BAHNKOLLISION im Zweig 'Ön yüz': 2 Bewegungen berühren das Teil — erste: Punkt #4, Anfahren, X1.0 Y2.0 Z3.0 "
         "(Taststiftschaft). An- und Abfahrt oder Ausgang des Punktes korrigieren; in der Simulation um Schritt 7 "
         "nachsehen."},
        {"'Dal 1' dalında YOL ÇARPIŞMASI: 1 hareket parçaya değiyor — ilk: nokta #8, geri çekilme (temas yok çıkışı), "
         "X1.0 Y2.0 Z3.0 (styli). Noktanın yaklaşma/uzaklaşmasını ya da çıkışını düzeltin; simülasyonda adım 40 "
         "civarına bakın.",
         "PATH COLLISION in branch 'Branch 1': 1 move touches the part — first: point #8, retract (no-touch exit), "
         "X1.0 Y2.0 Z3.0 (stylus ball). Correct the point's approach/retract or its exit; look around step 40 in the "
         "simulation.",
         "BAHNKOLLISION im Zweig 'Zweig 1': 1 Bewegung berührt das Teil — erste: Punkt #8, Rückzug (Ausgang ohne "
         "Kontakt), X1.0 Y2.0 Z3.0 (Tastkugel). An- und Abfahrt oder Ausgang des Punktes korrigieren; in der Simulation "
         "um Schritt 40 nachsehen."},
        {"'Ön yüz' dalının döndürme ekseni makineye uymuyor: A ekseni ±130.0° gerekiyor, kurs -120..120.",
         "The rotation axis of branch 'Ön yüz' does not suit the machine: the A axis needs ±130.0°, travel -120..120.",
         "Die Drehachse des Zweigs 'Ön yüz' passt nicht zur Maschine: die A-Achse braucht ±130.0°, Verfahrweg -120..120."},
        {"Güvenli/park pozisyonu: Z600.000 kurs dışında (0..500).", "Safe/park position: Z600.000 outside the travel (0..500).",
         "Sichere/Parkposition: Z600.000 außerhalb des Verfahrwegs (0..500)."},
        {"'W' dalının 'İç Çap' yöntemi en az 3 gerçek nokta ister (şu an 2).",
         "The 'Inner diameter' method of branch 'W' needs at least 3 real points (now 2).",
         "Die Methode 'Innendurchmesser' des Zweigs 'W' braucht mindestens 3 echte Punkte (derzeit 2)."},
        {"'Prob takımı (parametreler)' alanında satır sonu ya da kontrol karakteri var (U+000A) — bu metin tek bir NC "
         "satırına yazılır ve satırı bölerdi. Alanı düzeltin.",
         "The field 'Probe tool (parameters)' holds a line break or control character (U+000A) — this text is written "
         "into a single NC line and would break it. Correct the field.",
         "Das Feld 'Tasterwerkzeug (Parameter)' enthält einen Zeilenumbruch oder ein Steuerzeichen (U+000A) — dieser "
         "Text wird in eine einzige NC-Zeile geschrieben und würde sie trennen. Das Feld korrigieren."},
    };
    for (const Case& c : cases) {
        // The rows share the assertions below, so the trace shows which Turkish source a failure
        // belongs to.
        SCOPED_TRACE(c.turkish);
        // German is looked up from the Turkish text as well, not by way of the English result.
        // EXPECT lets the remaining rows run after a mismatch.
        EXPECT_EQ(translate_chain(d.english, c.turkish), c.english);
        EXPECT_EQ(translate_chain(d.german, c.turkish), c.german);
    }
}
