/*
 * Draws the templates tab of the machine editor, where the NC text templates of one machine are
 * edited. The entry point at the end picks one of two layouts from the control unit, and both
 * build their page top to bottom from the same small helpers: a caption, a multi-line editor and
 * the buttons that load defaults. The widgets are bound straight to the strings of the `Machine`
 * passed in, so an edit is in it at once and this code has no apply step or state of its own
 * between frames. Order on the page matters, because a button changes the strings before the
 * fields below it are drawn. Both layouts reuse the same widget ids, which works because one frame
 * draws just one of them.
 */
#include "ui/machines/machine_editor_tabs.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "library/machine_editor_rules.h"
#include "library/machine_library_edits.h"
#include "machine/machine.h"
#include "machine/wcs_registers.h"
#include "nc_lang/nc_words.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/item_log.h"
#include "ui/machines/editor_widgets.h"
#include "ui/machines/machine_choice_lists.h"
#include "ui/machines/probe_section.h"
#include "ui/shell/widgets.h"

#include <imgui_stdlib.h>

#include <algorithm>
#include <initializer_list>
#include <cstdint>
#include <optional>
#include <string>

namespace {

using namespace machine_editor_ui;

// Fixed amber in red, green, blue, alpha order. It is used when the rotation-order note is an
// error; the normal colour comes from the caller.
constexpr ImU32 mode_warning_colour = IM_COL32(235, 160, 50, 255);

// A monospace multi-line field `rows` lines high; the hint is drawn over it while it is empty.
void template_editor(const char* id, std::string& text, int rows, std::string_view turkish_hint = {}) {
    // Declared first and kept to the end of the function, so that the line height, the typed text
    // and the hint are all measured and drawn in one font at the current size.
    ShellFont font(gui::FontFace::Mono, ImGui::GetFontSize());
    // Frame padding counts twice, for the top and bottom edge; without it the last row would not
    // fit. With 2 rows, a line height of 13 and a padding of 3 the field is 2 * 13 + 6 = 32 pixels
    // high.
    const float height =
        static_cast<float>(rows) * ImGui::GetTextLineHeight() + ImGui::GetStyle().FramePadding.y * 2.0f;
    // The `std::string` overload from imgui_stdlib grows the string while typing, so there is no
    // length limit to keep here. A width of 0 takes ImGui's default item width.
    ImGui::InputTextMultiline(id, &text, {0.0f, height});
    note(id);
    // `InputTextWithHint` is single-line, so the hint is painted by hand. The text is tested after
    // the field has handled input, which makes the hint vanish in the frame of the first
    // character. The hint is only painted and never stored: an empty template stays empty.
    if (text.empty() && !turkish_hint.empty()) {
        // The item rectangle is that of the last submitted item, so no other widget may come
        // between the field and this block. Adding the frame padding puts the hint where typed
        // text would start.
        const ImVec2 at{ImGui::GetItemRectMin().x + ImGui::GetStyle().FramePadding.x,
                        ImGui::GetItemRectMin().y + ImGui::GetStyle().FramePadding.y};
        ImDrawList* draw = ImGui::GetWindowDrawList();
        // A hint can be taller than its field: the touch-block example has nine lines in a field
        // of four rows, and the rest is cut off here. `true` intersects with the current clip
        // area, so a partly scrolled field does not let its hint spill out of the window.
        draw->PushClipRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), true);
        draw->AddText(at, ImGui::GetColorU32(ImGuiCol_TextDisabled), ui_text(turkish_hint).c_str());
        draw->PopClipRect();
    }
}

// The caption is separate text rather than the widget's label, so it can wrap over several lines.
// The ids start with `###` and show nothing themselves; rewording a caption therefore does not
// change a field's identity.
void captioned_editor(std::string_view turkish_caption, float size, ImU32 colour, const char* id, std::string& text,
                      int rows, std::string_view turkish_hint = {}) {
    wrapped_text(turkish_caption, size, colour);
    template_editor(id, text, rows, turkish_hint);
}

// A click overwrites at once, with no question asked here, so text typed before is lost. The rules
// function decides which fields are replaced. Both layouts draw this above the tilt and TCP
// editors, which then show the loaded text in the same frame.
void tilt_tcp_default_button(Machine& copy) {
    if (ImGui::Button(ui_label("Varsayılanları Yükle", "machine_tilt_defaults").c_str())) load_tilt_tcp_defaults(copy);
    note("machine_tilt_defaults");
    hover_text("Bu kontrol ünitesinin varsayılan 3+2/TCP şablonlarıyla üzerine yazar.");
}

// `siemens_layout` selects the set of report defaults and has to match the layout that draws the
// button: the free-text layout passes false, the Siemens layout true. The button shows the same
// words as the tilt/TCP one in the same tab, so the two need different ids.
void report_default_button(Machine& copy, bool siemens_layout) {
    if (ImGui::Button(ui_label("Varsayılanları Yükle", "machine_report_defaults").c_str())) {
        load_report_defaults(copy, siemens_layout);
    }
    note("machine_report_defaults");
    hover_text("Bu kontrol ünitesinin varsayılan rapor şablonlarıyla üzerine yazar.");
}

// Judges the string afresh on each draw, so typed values and button choices get the same feedback.
// Call it after the field and the buttons, or the note lags one frame behind the edit. It only
// informs; nothing is rejected or corrected here.
void rotation_order_feedback(const Machine& copy, ImU32 weak_text_colour) {
    const EditorNote shown = rotation_order_note(copy.cycle800_mode);
    small_text(shown.text, shown.is_error ? mode_warning_colour : weak_text_colour);
}

// The plane off, TCP on and TCP off editors both layouts share after the plane-on editor.
void tilt_tcp_editors(Machine& copy, ImU32 text_colour) {
    // Each layout draws the plane-on editor itself, just above this call, because the placeholders
    // it offers differ: Siemens adds {TC} and {MODE} to the axis values. What follows is identical
    // for both.
    gap(4.0f);
    captioned_editor("Düzlemi kapat:", 11.5f, text_colour, "###tpl_tilt_exit", copy.cycle800_exit, 2);
    gap(6.0f);
    captioned_editor("Simultane 5 Eksen/TCP — modu aç (aynı yer tutucular):", 11.5f, text_colour, "###tpl_tcp_enter",
                     copy.tcp_enter, 2);
    gap(4.0f);
    captioned_editor("TCP modunu kapat:", 11.5f, text_colour, "###tpl_tcp_exit", copy.tcp_exit, 2);
}

// The layout for controls without the Siemens layout. The first group follows the order in which
// the texts appear in the finished program: header, tool call, rapid moves, touch block, footer.
// The distance line, the swivel record name and the mode have no field here; their values in
// `copy` are left untouched.
void free_text_templates(Machine& copy, ImU32 text_colour, ImU32 weak_text_colour) {
    section_title("ŞABLONLAR (SERBEST METİN)");
    small_text("Tam sözdizimini bu uygulama bilemez (Heidenhain Q-parametre/TCH PROBE döngüleri, Fanuc'ta genelde "
               "makineye özel bir prob makro paketi — tek bir standart yok). Hem \"3+2 Eğik Düzlem\" hem \"Simultane "
               "5 Eksen/TCP\" desteklenir (aşağıda kendi şablonları var); mesafe dalları bu yolda desteklenmez.",
               weak_text_colour);
    gap(4.0f);
    wrapped_text("Program başlığı — SADECE PROGRAMIN EN BAŞINDA, bir kez yazılır (örn. birim/başlangıç satırı).", 12.0f,
                 text_colour);
    small_text("yer tutucu: {N_POINTS} = kaç nokta ölçülecek, {SAFE_Z} = planın güvenli yüksekliği (Z)", weak_text_colour);
    template_editor("###tpl_header", copy.program_header, 2, "örn: BEGIN PGM PROBE MM");
    gap(6.0f);
    wrapped_text("Alet çağrısı — başlıktan hemen sonra, bir kez yazılır.", 12.0f, text_colour);
    small_text("yer tutucu: {TOOL} = Takım alanındaki alet numarası/adı, {SAFE_Z} = planın güvenli yüksekliği (Z)", weak_text_colour);
    template_editor("###tpl_tool_call", copy.tool_call_line, 1, "örn: TOOL CALL {TOOL} Z S1000");
    gap(6.0f);
    wrapped_text("Rapid (hızlı) geçiş satırı — noktalar ARASINDAKİ HER ara harekette (güvenli yüksekliğe çıkış, delik "
                 "ağzından geçiş vb.) tekrar tekrar kullanılır.",
                 12.0f, text_colour);
    small_text("yer tutucular: {X} {Y} {Z} = hedef koordinat, {F} = hız", weak_text_colour);
    template_editor("###tpl_rapid", copy.rapid_line, 1, "örn: L X{X} Y{Y} Z{Z} FMAX");
    gap(6.0f);
    wrapped_text("Dokunma bloğu — HER ÖLÇÜM NOKTASI için bir kez yazılır: yaklaşma + prob aç/kapa + dokunma + geri çekme + "
                 "sonuç kaydının HEPSİ birlikte, tek blokta.",
                 12.0f, text_colour);
    // The touch block and the report are coupled through {RESX}, {RESY} and {RESZ}: the block has
    // to store the measured position there, since the report and the WCS lines read those
    // variables. A block that leaves them out still moves and probes but hands on no result.
    small_text("yer tutucular: {N} sıra no · {X}{Y}{Z} hedef · {APP_X}{APP_Y}{APP_Z} yaklaşma noktası · "
               "{RET_X}{RET_Y}{RET_Z} geri çekme noktası · {RAPID_F}/{PROBE_F} hızlar · {PROBE_ON}/{PROBE_OFF} "
               "yukarıdaki M-kodları · {RESX}{RESY}{RESZ} bu makinenin (Değişken tabanından hesaplanan) sonuç "
               "değişkenleri — RAPOR/WCS bunları okur, dokunuş sonucunuzu kendi döngünüzde buraya kopyalayın · "
               "{RA}/{RB} Simultane 5 Eksen/TCP modunda döner eksen sözcükleri (örn. \"B45.2\"), TCP dışında boş string",
               weak_text_colour);
    template_editor("###tpl_touch", copy.touch_block, 4,
                    "örn (Heidenhain TCH PROBE benzeri, kendi döngünüze göre düzenleyin):\n"
                    "L X{APP_X} Y{APP_Y} Z{APP_Z} FMAX\n"
                    "{PROBE_ON}\n"
                    "TCH PROBE 0.0 X{X} Y{Y} Z{Z} F{PROBE_F}\n"
                    "{RESX}=Q115\n"
                    "{RESY}=Q116\n"
                    "{RESZ}=Q117-Q114  ; tetikleme Z - aktif takım boyu\n"
                    "{PROBE_OFF}\n"
                    "L X{RET_X} Y{RET_Y} Z{RET_Z} FMAX");
    // Example for the subtraction: with an active tool length of 120, a touch on the zero surface
    // triggers at Q117 = 120, and Q117 - Q114 = 120 - 120 gives the wanted 0. Without it each
    // touch on that surface would be reported as 120.
    small_text("ÖNEMLİ: kontrolün ham tetikleme pozisyonu takım boyu telafisi İÇERMEZ — takım ekseni (Z) sonucundan "
               "AKTİF TAKIM BOYUNU düşün: Heidenhain {RESZ} = Q117 - Q114, Fanuc {RESZ}=#5063-#5083 (G43 H.. "
               "aktifken). Aksi halde yüzey sıfırındaki tüm dokunuşlar raporda aynı sabit değeri (takım boyunu) "
               "gösterir.",
               weak_text_colour);
    gap(6.0f);
    wrapped_text("Program altbilgisi — SADECE PROGRAMIN EN SONUNDA, bir kez yazılır (örn. bitiş satırı).", 12.0f,
                 text_colour);
    template_editor("###tpl_footer", copy.program_footer, 2, "örn: END PGM PROBE MM");

    gap(8.0f);
    section_title("3+2 EĞİK DÜZLEM / SİMULTANE 5 EKSEN (TCP) ŞABLONLARI");
    small_text("\"+ Yeni Dal\" sihirbazındaki (5 Eksen) DÜZLEM ÇEVİRME seçiciyle birlikte çalışır. \"3+2 Eğik Düzlem\" "
               "(statik swivel — Heidenhain: PLANE SPATIAL, Fanuc: G68.2+G53.1) ile \"Simultane 5 Eksen / TCP\" "
               "(Heidenhain: FUNCTION TCPM/M128, Fanuc: G43.4) AYRI kavramlardır — ikisinin de kendi Aç/Kapat "
               "şablonu var.",
               weak_text_colour);
    tilt_tcp_default_button(copy);
    gap(4.0f);
    captioned_editor("3+2 Eğik Düzlem — düzlemi aç (yer tutucular: {X}{Y}{Z}{A}{B}{C}):", 11.5f, text_colour,
                     "###tpl_tilt_enter", copy.cycle800_enter, 2);
    tilt_tcp_editors(copy, text_colour);

    gap(8.0f);
    section_title("RAPOR (\"ÖLÇME\" DALLARI)");
    report_output_row(copy.reports_enabled, text_colour);
    small_text("\"+ Yeni Dal\" » Ölçme dalları varsayılan olarak rapor üretir. {X}/{Y}/{Z} yukarıdaki "
               "{RESX}/{RESY}/{RESZ}'nin YAZDIĞI aynı sonuç değişkenlerini okur (Siemens'in _Xt/_Yt/_Zt'sinin bu "
               "kontrol ünitesindeki karşılığı) — Siemens'te kullanılan genel WRITE() sözdizimi DEĞİL, bu kontrole "
               "özel gerçek mekanizma (Heidenhain: TABOPEN/TABWRITE, Fanuc: POPEN/DPRNT/PCLOS).",
               weak_text_colour);
    small_text("Fanuc notu: DPRNT'de baştaki sıfırların boşluk mu sıfır mı basılacağı kontrolün kendi parametresidir "
               "(6001#1 PRT biti — 0: sıfırlar basılır, '.156' yerine '0000.156'). Tek sıfırlı '0.156' isteniyorsa "
               "maske basamağını düşürün: Z{Z}[23] (2 tam + 3 ondalık). Açıklamalar parantez içinde olmalı — ';' "
               "Fanuc'ta yorum değil, blok sonudur.",
               weak_text_colour);
    report_default_button(copy, false);
    gap(6.0f);
    wrapped_text("Dosya yolu ({PATH} yer tutucusuna geçer):", 12.5f, text_colour);
    // The path is kept apart from the templates and reaches them through {PATH}, so it can be
    // changed without editing the report texts.
    text_field("###tpl_report_path", copy.report_path);
    gap(4.0f);
    captioned_editor("Başlık (rapor açma — Fanuc'ta TEK POPEN, Heidenhain'de TABOPEN):", 12.5f, text_colour,
                     "###tpl_report_header", copy.report_header, 2);
    gap(4.0f);
    // {X}, {Y} and {Z} mean the measured result here, but the target coordinate in the rapid and
    // touch templates, so a line cannot be moved between those fields unchanged.
    captioned_editor("Nokta satırı (yer tutucular: {N} {X} {Y} {Z} — X/Y/Z GERÇEK dokunuş sonucu):", 12.5f,
                     text_colour, "###tpl_report_line", copy.report_line, 2);
    gap(4.0f);
    captioned_editor("Alt bilgi (rapor kapatma — Fanuc'ta TEK PCLOS, Heidenhain'de TABCLOSE):", 12.5f, text_colour,
                     "###tpl_report_footer", copy.report_footer, 2);

    gap(8.0f);
    section_title("DELİK ÇAPI RAPOR SATIRI");
    // Three touches are the least that fix a circle: (10, 0), (0, 10) and (-10, 0) give centre (0,
    // 0) and diameter 20. There is no separate switch for this line; an empty field means no
    // diameter report.
    small_text("Rapor açık bir ölçme dalındaki her YATAY delik halkası (≥3 nokta) için: nominal çap + ilk 3 "
               "dokunuştan makinede hesaplanan ölçülen çap + fark. Boş = kapalı. Yer tutucular: {NO} {NOM} {NOMV} "
               "{REG} {DIFF} {PATH}. Heidenhain'de \".h Kaydet\" MASKC.A dosyasını da programın yanına yazar.",
               weak_text_colour);
    template_editor("###tpl_diameter", copy.diameter_report_line, 3,
                    "boş = çap raporu kapalı — \"Varsayılanları Yükle\" gerçek şablonu getirir");
    gap(8.0f);
    machine_wcs_addressing_section(copy, text_colour, weak_text_colour);
}

// The Siemens layout. Unlike in the free-text layout, an empty program or motion template does not
// mean "nothing": the texts shown to the user say that a fixed built-in format is used instead,
// which is why the hints name that fallback rather than an example.
void siemens_templates(Machine& copy, ImU32 text_colour, ImU32 weak_text_colour) {
    section_title("3+2 EĞİK DÜZLEM / SİMULTANE 5 EKSEN (TCP) ŞABLONLARI");
    small_text("\"+ Yeni Dal\" sihirbazındaki (5 Eksen) DÜZLEM ÇEVİRME seçiciyle birlikte çalışır. \"3+2 Eğik Düzlem\" "
               "(statik swivel, Siemens CYCLE800) ile \"Simultane 5 Eksen / TCP\" (Siemens TRAORI) AYRI kavramlardır "
               "— ikisinin de kendi Aç/Kapat şablonu var.",
               weak_text_colour);
    tilt_tcp_default_button(copy);
    gap(4.0f);
    // The field, the buttons and the feedback all work on the same string in this order. A button
    // click therefore reaches the feedback in the same frame, and the field above it in the next
    // one.
    cycle800_mode_field_row(copy.cycle800_mode, text_colour);
    cycle800_mode_buttons(copy.cycle800_mode);
    rotation_order_feedback(copy, weak_text_colour);
    gap(6.0f);
    wrapped_text("3+2 Eğik Düzlem — swivel veri kaydı adı (Siemens _TC, diğerlerinde kullanılmaz):", 11.5f, text_colour);
    text_field("###tpl_cycle800_tc", copy.cycle800_tc);
    gap(4.0f);
    captioned_editor("Düzlemi aç (yer tutucular: {TC} {X} {Y} {Z} {A} {B} {C} {MODE}):", 11.5f, text_colour,
                     "###tpl_tilt_enter", copy.cycle800_enter, 2);
    tilt_tcp_editors(copy, text_colour);
    small_text("Not: TCP modunda döner eksen sözcükleri ({RA}/{RB}) için aşağıdaki \"Dokunma bloğu\" alanında kendi "
               "özel şablonunuzu yazmanız gerekir — eski sabit dokunma bloğu {RA}/{RB} desteklemez.",
               weak_text_colour);

    gap(8.0f);
    section_title("PROGRAM BAŞLIĞI / SONU (opsiyonel)");
    small_text("Kendi 840D post-processor yapınızı buraya yazabilirsiniz — dolu olduğu sürece aşağıdaki BAŞLIK, "
               "aşağıdaki SONU'nun TAMAMININ yerine geçer (eski sabit format değil). Ölçüm blokları BAŞLIK ile SONU "
               "arasına otomatik eklenir. Boş bırakılırsa eski sabit format kullanılır.",
               weak_text_colour);
    gap(4.0f);
    // This layout has no tool-call field, so {TOOL} is offered in the header, and a custom header
    // has to contain the tool call itself.
    captioned_editor("yer tutucu: {TOOL} = Takım alanındaki alet numarası/adı", 11.5f, text_colour, "###tpl_header",
                     copy.program_header, 6, "boş = eski sabit başlık");
    gap(6.0f);
    // The footer replaces the built-in ending completely rather than adding to it. A footer
    // holding only a retract move would leave the program without its M30.
    captioned_editor("Program sonu — kendi M30'unuzu (veya eşdeğerini) içermeli:", 11.5f, text_colour,
                     "###tpl_footer", copy.program_footer, 4, "boş = eski sabit sonu");

    gap(8.0f);
    section_title("RAPID GEÇİŞ / DOKUNMA ŞABLONLARI (opsiyonel)");
    small_text("Aynı mantık: doluysa noktalar arasındaki HER rapid geçişte / HER ölçüm noktasında eski sabit satırların "
               "yerine geçer. Boş bırakılırsa eski sabit sözdizimi kullanılır.",
               weak_text_colour);
    gap(4.0f);
    captioned_editor("Rapid geçiş — yer tutucular: {X}{Y}{Z} hedef koordinat, {F} hız:", 11.5f, text_colour,
                     "###tpl_rapid", copy.rapid_line, 1, "boş = eski sabit rapid satırı");
    gap(6.0f);
    // The placeholders are not those of the free-text layout: {PROBE_CMD} and {ALARM} are offered
    // only here, {RESX}, {RESY} and {RESZ} only there. Both layouts edit the same `touch_block`,
    // so a text written for one may not suit the other.
    captioned_editor("Dokunma bloğu — yaklaşma + prob aç/kapa + dokunma + geri çekme, HEPSİ TEK şablonda. Yer "
                     "tutucular: {N} sıra no · {X}{Y}{Z} hedef · {APP_X}{APP_Y}{APP_Z} yaklaşma noktası · "
                     "{RET_X}{RET_Y}{RET_Z} geri çekme noktası · {RAPID_F}/{PROBE_F} hızlar · {PROBE_ON}/{PROBE_OFF} "
                     "yukarıdaki M-kodları · {PROBE_CMD} ölçüm hareketi komutu · {ALARM} o nokta için alarm numarası "
                     "· {RA}/{RB} Simultane 5 Eksen/TCP modunda döner eksen sözcükleri (örn. \"B45.2\"), TCP dışında "
                     "boş string:",
                     11.5f, text_colour, "###tpl_touch", copy.touch_block, 6, "boş = eski sabit dokunma bloğu");

    gap(8.0f);
    machine_wcs_addressing_section(copy, text_colour, weak_text_colour);
    section_title("RAPOR (\"ÖLÇME\" DALLARI)");
    report_output_row(copy.reports_enabled, text_colour);
    small_text("\"+ Yeni Dal\" » Ölçme dalları varsayılan olarak rapor üretir; tam WRITE() sözdizimi makineye özeldir — "
               "aşağıdaki şablonlar varsayılan olarak YORUM SATIRIdır (\";\" ile başlar), düzenleyip yorumdan "
               "çıkarana kadar çıktıda hiçbir işlevsel fark yaratmaz.",
               weak_text_colour);
    report_default_button(copy, true);
    gap(6.0f);
    wrapped_text("Dosya yolu ({PATH} yer tutucusuna geçer):", 12.5f, text_colour);
    text_field("###tpl_report_path", copy.report_path);
    gap(4.0f);
    captioned_editor("Başlık (dosya açma):", 12.5f, text_colour, "###tpl_report_header", copy.report_header, 2);
    gap(4.0f);
    captioned_editor("Nokta satırı (yer tutucular: {N} {X} {Y} {Z} — X/Y/Z GERÇEK dokunuş sonucu; {AXIS} ölçüm ekseni, "
                     "{NOM} nominal, {NOMV}/{DIFF} nominal/fark değişkenleri):",
                     12.5f, text_colour, "###tpl_report_line", copy.report_line, 2);
    gap(4.0f);
    captioned_editor("Alt bilgi (dosya kapatma):", 12.5f, text_colour, "###tpl_report_footer", copy.report_footer, 2);

    gap(8.0f);
    section_title("MESAFE (GERÇEK ÖLÇÜM) RAPOR SATIRI");
    small_text("\"+ Yeni Dal\" » Mesafe » iki DÜZ NOKTA seçildiğinde (özellik DEĞİL) mesafe gerçek dokunuşlardan "
               "makinede hesaplanır (R kaydı + SQRT); bu satır o hesaptan hemen sonra bir kez yazılır. Yukarıdaki "
               "RAPOR bölümünden AYRI — yer tutucuları farklı, tek bir noktanın değil İKİ noktanın hesaplanmış sonucu "
               "için. Varsayılan yorum satırı, aynı disiplin: doldurup yorumdan çıkarana kadar işlevsel fark "
               "yaratmaz.",
               weak_text_colour);
    gap(6.0f);
    // {A} and {B} are the names of the two chosen references here, not the {A} and {B} of the
    // plane-on template. {REG} holds the computed distance: two points 30 apart in X and 40 in Y
    // give SQRT(900 + 1600) = 50.
    captioned_editor("yer tutucular: {REG} hesaplanan mesafenin R kaydı (örn. R150) · {A}/{B} seçilen iki referansın "
                     "adı:",
                     12.5f, text_colour, "###tpl_distance", copy.distance_report_line, 2);

    gap(8.0f);
    section_title("DELİK ÇAPI RAPOR SATIRI");
    small_text("Rapor açık bir ölçme dalındaki her YATAY delik halkası (≥3 nokta) için: nominal çap + ilk 3 "
               "dokunuştan makinede hesaplanan ölçülen çap + fark. Boş bırakılırsa özellik kapalı. Yer tutucular: "
               "{NO} sıra · {NOM} nominal çap (sabit sayı) · {NOMV} nominal değişkeni · {REG} ölçülen çap değişkeni · "
               "{DIFF} fark değişkeni · {PATH}.",
               weak_text_colour);
    template_editor("###tpl_diameter", copy.diameter_report_line, 2,
                    "boş = çap raporu kapalı — \"Varsayılanları Yükle\" gerçek şablonu getirir");
}

} // namespace

// Two buttons act as one on/off choice, each lit from the flag. They assign a fixed value instead
// of toggling, so clicking the lit one changes nothing. Switching off leaves the report templates
// as they are, visible and editable, and switching on again brings them back into use.
void report_output_row(bool& reports_enabled, ImU32 text_colour) {
    label("Rapor çıktısı:", text_colour);
    hover_text("KAPALI: makine programı rapor/print satırı içermez (Fanuc POPEN/DPRNT/PCLOS, Siemens WRITE, "
               "Heidenhain FN 16 — çap ve mesafe raporları dahil). Ölçüm yine yapılır.");
    ImGui::SameLine();
    if (accent_button("AÇIK", "machine_reports_on", reports_enabled)) reports_enabled = true;
    ImGui::SameLine();
    if (accent_button("KAPALI", "machine_reports_off", !reports_enabled)) reports_enabled = false;
}

// Stays a free text field beside the ready-made buttons, so that a mode without a button of its
// own can still be typed.
void cycle800_mode_field_row(std::string& cycle800_mode, ImU32 text_colour) {
    label("_MODE ({MODE} yer tutucusu):", text_colour);
    ImGui::SameLine();
    text_field("###tpl_cycle800_mode", cycle800_mode, 60.0f);
}

// Offers the known rotation orders as shortcuts for the mode field. Which button is lit is worked
// out from the string on each draw, so typing a matching value lights its button too.
void cycle800_mode_buttons(std::string& cycle800_mode) {
    bool first = true;
    for (const RotationOrderButton& button : rotation_order_buttons) {
        // The width is needed before the button is drawn, to decide whether it still fits on the
        // line: text width plus padding on both sides, so 80 and a padding of 4 make 88. The end
        // pointer is passed because the text is given by pointer and size. The first button is
        // skipped, as it has to start a row of its own below the field.
        if (!first) same_line_if_fits(ImGui::CalcTextSize(button.text.data(), button.text.data() + button.text.size()).x +
                                      ImGui::GetStyle().FramePadding.x * 2.0f);
        first = false;
        // The id comes from the code and not from the visible text, so codes in the table have to
        // be unique; two equal ones would give two buttons the same id.
        const std::string id = "cycle800_mode_" + std::string(button.code);
        if (accent_button(button.text, id, rotation_order_selected(cycle800_mode, button.code))) {
            // Replaces the whole string, including anything typed by hand.
            cycle800_mode = button.code;
        }
    }
}

// The layout is chosen again on each draw, so a change of control unit switches it without further
// steps. Nothing is converted or cleared on the switch: fields found in both layouts, such as the
// header and the touch block, keep the text of the earlier control until it is edited or replaced
// by defaults.
void machine_templates_tab(Machine& copy, ImU32 text_colour, ImU32 weak_text_colour) {
    small_text("Program başı/sonu, dokunma bloğu, rapor ve WCS adresleri. Kontrol ünitesinin varsayılanlarıyla dolu "
               "gelir; yalnız makinenize özel bir fark varsa değiştirin.",
               weak_text_colour);
    if (siemens_template_layout(copy.control_unit)) siemens_templates(copy, text_colour, weak_text_colour);
    else free_text_templates(copy, text_colour, weak_text_colour);
}
