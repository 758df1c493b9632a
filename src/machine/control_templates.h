// The built-in NC texts of each control: program templates, probe commands, report templates, tilted
// plane and TCP. Every function takes a control key ("fanuc", "heidenhain", any other key Siemens),
// never fails and returns new texts the caller owns. Multi-line texts are joined by "\n" with no
// final line feed.
#pragma once
#include <string>
#include <string_view>

struct ProgramTemplates {
    std::string program_header;
    std::string tool_call_line;
    std::string rapid_line;
    std::string touch_block;
    std::string program_footer;
    bool operator==(const ProgramTemplates&) const = default;
};

struct ProbeCommands {
    std::string probe_on_cmd;
    std::string probe_off_cmd;
    bool operator==(const ProbeCommands&) const = default;
};

struct ReportTemplates {
    std::string report_header;
    std::string report_line;
    std::string report_footer;
    std::string distance_report_line;
    bool operator==(const ReportTemplates&) const = default;
};

struct TiltTemplates {
    std::string cycle800_tc;  // empty for every control
    std::string cycle800_enter;
    std::string cycle800_exit;
    bool operator==(const TiltTemplates&) const = default;
};

struct TcpTemplates {
    std::string tcp_enter;
    std::string tcp_exit;
    bool operator==(const TcpTemplates&) const = default;
};

// The five program templates; the Siemens tool call lives in its header, so its `tool_call_line`
// is empty.
[[nodiscard]] ProgramTemplates control_templates(std::string_view control_key);
// Fanuc: both empty; Heidenhain: spindle orientation on three lines, no off command; Siemens M43/M44.
[[nodiscard]] ProbeCommands default_probe_commands(std::string_view control_key);
[[nodiscard]] ReportTemplates default_report_templates(std::string_view control_key);
[[nodiscard]] std::string default_diameter_report_line(std::string_view control_key);
[[nodiscard]] TiltTemplates default_tilt_templates(std::string_view control_key);
[[nodiscard]] TcpTemplates default_tcp_templates(std::string_view control_key);
