// One written NC program as the writers return it and the state keeps it until the next generation:
// the text, where each plan point's lines stand in it, and what the writer had to leave out.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The lines of one plan point in the program: from its "; ===== NOKTA" comment to one past the blank
// line that closes it (half-open, 0-based). Comment translation keeps the line count, so the range
// stays valid for the translated text.
struct PointLineRange {
    std::uint64_t point_id = 0;
    std::uint64_t first_line = 0;
    std::uint64_t end_line = 0;
    bool operator==(const PointLineRange&) const = default;
};

struct GeneratedProgram {
    std::string code;                        // lines joined by "\n", no line end after the last
    std::vector<PointLineRange> point_lines;  // one per plan point, in plan order
    std::vector<std::string> warnings;        // Turkish source texts, in the order they arose
    std::vector<float> diameter_nominals;     // mm, one per diameter report ("CAP n"), in report order
    bool operator==(const GeneratedProgram&) const = default;
};
