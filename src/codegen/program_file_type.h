// One rule for the file type and every title and label that names the program: Fanuc writes G-code
// (.nc), Heidenhain a conversational .h program, every other control and no machine the built-in
// Siemens program (.mpf).
#pragma once
#include <string_view>

struct Machine;

struct ProgramFileType {
    std::string_view extension;     // "nc", "h", "mpf"
    std::string_view filter_label;  // "NC", "H", "MPF"
    std::string_view save_button;   // ".nc Kaydet" …
    std::string_view kind;          // "G Kodu", "H Kodu", "MPF": in composed log lines
    std::string_view window_title;  // "G Kodu — Parametreler ve Düzenleme" …
};
[[nodiscard]] const ProgramFileType& program_file_type(const Machine* machine);
