/*
 * Packs the local calendar day into one number and turns such a number back into printed text.
 */
#include "results/report_export_date.h"

#include "app/data_dir.h"
#include "i18n/translate.h"

#include <fmt/format.h>

#include <ctime>

std::uint32_t local_today_yyyymmdd() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    // The two functions take their arguments in opposite order and report success differently:
    // zero here, a non-null pointer below.
    const bool converted = localtime_s(&local, &now) == 0;
#else
    const bool converted = localtime_r(&now, &local) != nullptr;
#endif
    // A negative time covers the -1 that std::time returns on failure.
    if (!converted || now < 0) return today_yyyymmdd();
    return static_cast<std::uint32_t>(local.tm_year + 1900) * 10000u + static_cast<std::uint32_t>(local.tm_mon + 1) * 100u +
           static_cast<std::uint32_t>(local.tm_mday);
}

std::string report_date_text(std::uint32_t yyyymmdd) {
    const std::uint32_t day = yyyymmdd % 100, month = yyyymmdd / 100 % 100, year = yyyymmdd / 10000;
    if (current_language() == 1) return fmt::format("{}-{:02}-{:02}", year, month, day);
    return fmt::format("{:02}.{:02}.{}", day, month, year);
}
