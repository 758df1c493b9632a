/*
 * Holds the fixed table of toolbar tools and answers questions about it by id. The user's layout
 * stores only ids and visibility, so labels, groups and hover texts are looked up here whenever
 * they are needed. From such a layout the last function builds the groups of visible tools,
 * splitting them by neighbourhood. Ids missing from the table are tolerated throughout and fall
 * back to group 0 or an empty text.
 */
#include "ui/shell/toolbar_tools.h"

#include <fmt/format.h>

namespace {

// The order here is the default toolbar order. Tools of one group stand side by side, which makes
// the default layout fall into five groups: 1, 3, 5, 4 and 7. The ids are also matched as text by
// the command code and kept in layouts, so renaming one breaks those links.
constexpr std::array<ToolbarTool, 20> tools = {{
    {"open", "Dosya Aç (STL/STEP/IGES)", 1, "Aç", 10, "Yeni bir CAD modeli yükle — mevcut noktalar/dallar temizlenir"},
    {"save", "Kaydet", 1, "Kaydet", 11, "Projeyi kaydet (ilk seferde yol sorar)"},
    {"save_as", "Farklı Kaydet", 1, "Farklı\nKaydet", 12, "Projeyi yeni bir .vxproj dosyasına kaydet"},
    {"project_open", "Proje Aç", 1, "Proje\nAç", 13, "Kaydedilmiş bir .vxproj projesini kaldığı yerden aç"},
    {"orbit", "Orbit", 3, "Orbit", 0, "Sol tuş döndür · sağ tuş kaydır · tekerlek yakınlaştır"},
    {"pick", "Nokta", 3, "Nokta", 1, "Yüzeye tıkla » bir ölçüm noktası"},
    {"line", "Çizgi", 3, "Çizgi", 2, "2 nokta seç » aralarına eşit noktalar ekler"},
    {"circle_in", "Daire İç", 3, "Daire\nİç", 3, "3 nokta seç » daire iç yüzeyine noktalar"},
    {"circle_out", "Daire Dış", 3, "Daire\nDış", 4, "3 nokta seç » daire dış yüzeyine noktalar"},
    {"width", "Genişlik", 3, "Genişlik", 5,
     "İç/dış genişlik: pencerede İç ya da Dış seç, karşılıklı iki duvara birer nokta tıkla » iki duvara ölçüm noktaları"},
    {"grid", "Grid", 3, "Grid", 6,
     "Yüzeyde basılı tutup sürükle » bırakınca alana N×M ölçüm noktası yayılır (yüzey dışına düşen hücreler atlanır)"},
    {"autodetect", "Oto-Tanı", 3, "Oto-Tanı", 7, "Bir yüzeye tıkla — düzlem/silindir/küre otomatik tanınır"},
    {"distance", "Mesafe", 3, "Mesafe", 8,
     "Modelde iki nokta tıkla » aralarındaki mesafe ve ΔX/ΔY/ΔZ; istersen iki noktayı gerçek dokunuşlu bir Mesafe dalına çevir"},
    {"edit_path", "Yol Düzenle", 3, "Yol\nDüzenle", 9,
     "Takım yolunun üzerine/yakınına tıkla — en yakın ölçüm noktası düzenlemeye açılır (koordinat değiştir / sil). "
     "Değişiklikler \"Kodu Yeniden Üret\" ile koda yansır."},
    {"machine_lib", "Makine Kütüphanesi", 5, "Makine", 15, "Makine oluştur/seç — kod üretimi ve simülasyon için gerekli"},
    {"view_settings", "Görüntü Ayarları", 4, "Görüntü\nAyarları", 14, "Tema, render modu, model/arka plan rengi, yazı boyutu"},
    {"coordinate", "Koordinat", 4, "Koordinat", 16, "Parça üzerinde koordinatları göster"},
    {"coord_origin", "Orjin Eksenleri", 4, "Orjin", 17, "Sıfır noktasından geçen X/Y/Z eksen çizgilerini göster"},
    {"screenshot", "Ekran Görüntüsü", 4, "Ekran\nGörüntüsü", 18, "screenshots/ klasörüne kaydet (F12 kısayolu da çalışır)"},
    {"results", "Ölçüm Sonuçları", 7, "Sonuçlar", 19,
     "Tezgâhtan gelen sonuçlar: sapma tablosu, tolerans renkleri, best-fit hizalama, rapor/Excel çıktısı"},
}};

} // namespace

const std::array<ToolbarTool, 20>& toolbar_tools() { return tools; }

// The pointer leads into the constant table, so it stays valid for the whole run; null means an
// unknown id.
const ToolbarTool* toolbar_tool(std::string_view id) {
    for (const auto& tool : tools) {
        if (tool.id == id) return &tool;
    }
    return nullptr;
}

ToolbarLayout default_toolbar_layout() {
    ToolbarLayout layout;
    for (const auto& tool : tools) layout.emplace_back(std::string(tool.id), true);
    return layout;
}

std::uint32_t toolbar_group_of(std::string_view id) {
    const ToolbarTool* tool = toolbar_tool(id);
    return tool ? tool->group : 0;
}

std::string_view toolbar_group_caption(std::uint32_t group) {
    switch (group) {
    case 1: return "DOSYA";
    case 3: return "ÖLÇÜM";
    case 4: return "GÖRÜNÜM";
    case 5: return "MAKİNE";
    case 6: return "DÜZENLE";
    case 7: return "SONUÇ";
    default: return "";
    }
}

std::string toolbar_hover_text(std::string_view id, const std::optional<std::string>& project_file_name) {
    // Once the project has a file name, "save" names the file it will overwrite in place of the
    // table's text.
    if (id == "save" && project_file_name) return fmt::format("Üzerine kaydet: {}", *project_file_name);
    const ToolbarTool* tool = toolbar_tool(id);
    return tool ? std::string(tool->hover) : std::string();
}

std::vector<ToolbarGroup> toolbar_groups(const ToolbarLayout& layout) {
    std::vector<ToolbarGroup> groups;
    for (const auto& [id, visible] : layout) {
        if (!visible) continue;
        const std::uint32_t group = toolbar_group_of(id);
        // A new group starts whenever the number differs from the previous visible tool's. The
        // order "open", "orbit", "save" gives groups 1, 3 and 1; with "orbit" hidden, the other
        // two share one group.
        if (groups.empty() || groups.back().group != group) groups.push_back({group, {}});
        groups.back().tool_ids.push_back(id);
    }
    return groups;
}
