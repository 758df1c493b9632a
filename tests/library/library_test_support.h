// Small helpers of the library tests: the hand-written fixtures and a scratch folder per test.
#pragma once
#include "app/app_state.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace library_test {

inline std::filesystem::path fixture(const std::string& relative) {
    return std::filesystem::path(VX_SOURCE_DIR) / "tests" / "fixtures" / "library" / relative;
}

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_text(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The warnings a CAM machine import hands on, as the user reads them after "Eksik: ".
inline const std::string probe_warning =
    "Prob takım no, prob aç/kapa M-kodları ve güvenli/park pozisyonu dosyada yok — doldurun";
inline const std::string unknown_control_warning =
    "Kontrol ünitesi dosyadan anlaşılamadı — Siemens varsayıldı, kontrol edin";
inline const std::string fanuc_warning = "Fanuc takım ofset tipi (A/B/C) dosyada yok — kontrol edin";
inline const std::string linear_travel_warning = "Doğrusal eksen kursları dosyada yok";
inline const std::string rotary_travel_warning = "Bazı döner eksenlerin kursu dosyada yok — sınırsız kabul edildi";

// The names of library entries in list order.
template <typename Items>
std::vector<std::string> names_of(const Items& items) {
    std::vector<std::string> names;
    for (const auto& item : items) names.push_back(item.name);
    return names;
}

inline std::vector<std::string> log_texts(const AppStateRes& state) {
    std::vector<std::string> texts;
    for (const LogEntry& entry : state.log) texts.push_back(entry.text);
    return texts;
}

// A fresh folder removed again at the end of the test.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        path = std::filesystem::temp_directory_path() /
               ("vx_library_" + std::to_string(::getpid()) + "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

} // namespace library_test
