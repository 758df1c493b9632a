// CAM tool libraries in JSON: the touch probes of a "data" list of tools become probe bodies (from
// the holder's stacked segments) and styli (from the geometry block). Pure functions of the text.
#pragma once
#include "basics/result.h"
#include "library/probe_library.h"

#include <string>
#include <string_view>
#include <vector>

// The `type` of every entry read from a CAM tool library.
inline constexpr std::string_view imported_item_type = "İçe aktarılan";

struct CamToolLibrary {
    std::vector<ProbeLibraryItem> sensors;  // in tool order; `source` empty
    std::vector<StylusLibraryItem> styli;   // in tool order; `source` empty
    bool operator==(const CamToolLibrary&) const = default;
};

// The probes of the file, or one of the texts "JSON okunamadı: {}", "CAM takım kütüphanesi değil
// ('data' listesi yok)" and "dosyada prob (type: probe) bulunamadı". Leading byte-order marks are
// skipped. A probe tool holding a number beyond the f32 range yields no entry at all; when that
// leaves nothing, the text is "dosyadaki prob ölçüleri okunamadı (sayı aralık dışında)".
[[nodiscard]] Result<CamToolLibrary> parse_cam_tool_library(std::string_view text);

// The entry name: the text ("Prob" when empty), preceded by the maker and a blank unless the maker
// is empty or the text already holds it (compared in Unicode lower case).
[[nodiscard]] std::string library_display_name(std::string_view maker, std::string_view text);
