// The date printed on reports and setup sheets: the operator's own calendar day, so a sheet made
// shortly after midnight does not carry yesterday's date as the UTC date would.
#pragma once
#include <cstdint>
#include <string>

// Today's local date as year × 10000 + month × 100 + day (the UTC date when the local time zone
// cannot be worked out).
[[nodiscard]] std::uint32_t local_today_yyyymmdd();

// The date of a year × 10000 + month × 100 + day value in the interface language's form:
// "YYYY-MM-DD" in English (read alike on both sides of the Atlantic), "DD.MM.YYYY" in Turkish and German.
[[nodiscard]] std::string report_date_text(std::uint32_t yyyymmdd);
