#include "codegen/generation_preconditions.h"

#include "machine/control_conversion.h"

#include <array>
#include <string_view>
#include <utility>

std::vector<ForeignTemplateCommands> find_foreign_template_commands(const Machine& m) {
    const std::array<std::pair<std::string_view, const std::string*>, 16> slots{{
        {"Program başı", &m.program_header},
        {"Dokunma bloğu", &m.touch_block},
        {"Hızlı geçiş", &m.rapid_line},
        {"Program sonu", &m.program_footer},
        {"Prob aç", &m.probe_on_cmd},
        {"Prob kapat", &m.probe_off_cmd},
        {"Düzlem çevirme giriş", &m.cycle800_enter},
        {"Düzlem çevirme çıkış", &m.cycle800_exit},
        {"TCP giriş", &m.tcp_enter},
        {"TCP çıkış", &m.tcp_exit},
        {"Rapor başı", &m.report_header},
        {"Rapor satırı", &m.report_line},
        {"Rapor sonu", &m.report_footer},
        {"Mesafe raporu", &m.distance_report_line},
        {"Çap raporu", &m.diameter_report_line},
        {"Takım çağrısı", &m.tool_call_line},
    }};
    // A Siemens program calls the probe from its own header, never through the tool-call template.
    const std::size_t searched = m.control_unit == "siemens" ? slots.size() - 1 : slots.size();
    std::vector<ForeignTemplateCommands> found;
    for (std::size_t k = 0; k < searched; ++k) {
        std::vector<std::string> words = foreign_control_words(m.control_unit, *slots[k].second);
        if (!words.empty()) found.push_back({std::string(slots[k].first), std::move(words)});
    }
    return found;
}
