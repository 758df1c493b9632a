// The date printed on reports and setup sheets: the operator's own calendar day, so a sheet made
// shortly after midnight does not carry yesterday's date as the UTC date would.
#pragma once
#include <cstdint>
#include <string>

// Today's local date as year × 10000 + month × 100 + day (the UTC date when the local time zone
// cannot be worked out).
[[nodiscard]] std::uint32_t local_today_yyyymmdd();

// "DD.MM.YYYY" of a year × 10000 + month × 100 + day value.
[[nodiscard]] std::string report_date_text(std::uint32_t yyyymmdd);
