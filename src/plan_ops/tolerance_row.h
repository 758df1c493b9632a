// The tolerance alarm of a measuring branch as the branch settings window shows it: the section
// "TOLERANS ALARMI" with its checkbox and, while the alarm is on, the limits row "Alt: … Üst: … mm".
// The values come from the plan as they are (held in range when the project was read); the
// window's checkbox calls set_branch_tolerance_alarm and its drag values set_branch_tolerance_limits.
#pragma once
#include "project/tolerance_limits.h"

#include <cstdint>
#include <optional>
#include <string_view>

struct AppStateRes;

// One drag value of the row: its range, step per point of pointer movement and shown format.
struct ToleranceDragSpec {
    std::string_view label;  // shown before the value
    float min = 0.0f;
    float max = 0.0f;
    float speed = 0.001f;
    std::string_view format = "%.3f";
};
inline constexpr ToleranceDragSpec kTolLowerDrag{"Alt:", kTolLowerMin, kTolLowerMax};
inline constexpr ToleranceDragSpec kTolUpperDrag{"Üst:", kTolUpperMin, kTolUpperMax};
inline constexpr std::string_view kTolUnit = "mm";

// The section's texts.
inline constexpr std::string_view kTolSectionTitle = "TOLERANS ALARMI";
inline constexpr std::string_view kTolAlarmCheckbox = "Tolerans dışında tezgâhı durdur";
inline constexpr std::string_view kTolAlarmHover =
    "Ölçülen eksendeki sapma (ölçülen − nominal) aralık dışındaysa program durur: Fanuc #3000 alarmı, Siemens "
    "SETAL, Heidenhain LBL \"TOLERANS\" + M0.";

struct ToleranceAlarmView {
    bool alarm_on = false;
    std::optional<ToleranceLimits> limits;  // the row; shown only while the alarm is on
    bool operator==(const ToleranceAlarmView&) const = default;
};
// The section of the branch; nothing (no section) unless it is a measuring branch in the plan.
[[nodiscard]] std::optional<ToleranceAlarmView> tolerance_alarm_view(const AppStateRes& state,
                                                                     std::uint64_t branch_id);
