/*
 * Matches the sensor and stylus names stored in a machine with the entries of the probe library
 * and puts the result into the application state. `load_probe_library` reads the library if it is
 * not loaded yet, then chooses the sensor and after it the stylus. A usable stylus also sets the
 * measuring values and the project's stylus radius, and a different radius counts as a plan
 * change. Without a usable entry the selection is cleared, and a message is logged if a name was
 * stored or an earlier choice is given up.
 */
#include "library/probe_selection.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "i18n/translate.h"
#include "library/library_text.h"
#include "library/probe_library_files.h"
#include "machine/nc_text.h"
#include "plan/plan_revision.h"
#include "project/utf8.h"

#include <fmt/format.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

namespace {

// A radius as the file gave it: shortest decimal text, or the spelling of infinity and NaN.
std::string radius_text(float radius) {
    if (std::isnan(radius)) return "NaN";
    if (std::isinf(radius)) return radius > 0.0f ? "inf" : "-inf";
    return shortest_f32_text(radius);
}

// Text that cannot be decoded is no prefix. Digits and blanks are refused too, while an empty
// prefix passes, since all_of holds for an empty range.
bool is_maker_prefix(std::string_view prefix) {
    const std::optional<std::u32string> scalars = decode_utf8(prefix);
    if (!scalars) return false;
    return std::all_of(scalars->begin(), scalars->end(), [](char32_t c) {
        return c == U'&' || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
    });
}

template <typename Item>
std::optional<std::size_t> first_match(const std::vector<Item>& items, std::string_view stored) {
    // An empty stored name means that nothing was chosen, so it is not compared with the entries.
    if (stored.empty()) return std::nullopt;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (probe_names_match(stored, items[i].name)) return i;
    }
    return std::nullopt;
}

// The pointer leads into the list itself, so it must not be kept across a reload or any other
// change of that list.
template <typename Item>
const Item* first_item(const std::vector<Item>& items, std::string_view stored) {
    const std::optional<std::size_t> index = first_match(items, stored);
    return index ? &items[*index] : nullptr;
}

// Returns whether a body was chosen. On a match the entry's own name is kept, not the stored
// spelling, which can carry a maker prefix. An unknown name is warned about on each call, an empty
// one only when an earlier choice is lost by it.
bool select_sensor(AppStateRes& state, std::string_view sensor_name) {
    const std::vector<ProbeLibraryItem>& sensors = state.probe_library.sensors;
    if (const std::optional<std::size_t> index = first_match(sensors, sensor_name)) {
        state.selected_sensor_name = sensors[*index].name;
        state.selected_sensor = *index;
        return true;
    }
    if (!sensor_name.empty()) {
        log_message(state,
                    fmt::format("⚠ Prob gövdesi '{}' prob kütüphanesinde yok — çarpışma denetimi varsayılan gövdeyle "
                                "yapılıyor.",
                                shown_probe_item_name(sensor_name)),
                    LogLevel::Warning);
    } else if (!state.selected_sensor_name.empty()) {
        log_message(state,
                    fmt::format("⚠ Makinede prob gövdesi seçili değil — önceki gövde ('{}') bırakıldı, çarpışma "
                                "denetimi varsayılan gövdeyle yapılıyor.",
                                shown_probe_item_name(state.selected_sensor_name)),
                    LogLevel::Warning);
    }
    // Cleared after the messages, because one of them names the earlier body.
    state.selected_sensor_name.clear();
    state.selected_sensor = no_library_selection;
    return false;
}

// The stylus values change together. A usable match sets length, diameter, ball radius, the
// project's radius and the index; any other outcome sets the first three to 0, drops the index and
// leaves the project's radius as it was.
bool select_stylus(AppStateRes& state, std::string_view stylus_name) {
    const std::vector<StylusLibraryItem>& styli = state.probe_library.styli;
    const std::optional<std::size_t> index = first_match(styli, stylus_name);
    if (index) {
        const StylusLibraryItem& stylus = styli[*index];
        // An entry that matches but has no usable ball falls through to the reset below, with
        // `index` still set so that the message can give the reason.
        if (const std::optional<float> radius = usable_ball_radius(stylus)) {
            state.stylus_length = stylus.length;
            state.stylus_diameter = stylus.diameter;
            state.ball_radius = *radius;
            // The project's stylus radius feeds the clearances and the program: a new revision.
            if (state.params.stylus_r != *radius) note_plan_change(state);
            // Assigned after the comparison, which needs the old radius. Choosing a stylus of the
            // same radius again therefore makes no new plan revision.
            state.params.stylus_r = *radius;
            state.selected_stylus = *index;
            return true;
        }
    }
    // Read before the reset below. With no name stored and all three values at 0 nothing is given
    // up, and no message is logged.
    const bool values_in_force = state.stylus_length > 0.0f || state.stylus_diameter > 0.0f || state.ball_radius > 0.0f;
    const std::string stylus_r = shortest_f32_text(state.params.stylus_r);
    if (index) {
        // This branch is reached only when `usable_ball_radius` gave nothing, the very case in
        // which `stylus_refusal` returns a text, so the optional holds a value here.
        log_message(state,
                    fmt::format("{} · Varsayılan uç değerleri kullanılıyor; projedeki uç yarıçapı {} mm olarak kaldı.",
                                *stylus_refusal(styli[*index]), stylus_r),
                    LogLevel::Error);
    } else if (!stylus_name.empty()) {
        log_message(state,
                    fmt::format("⚠ Prob ucu '{}' prob kütüphanesinde yok — varsayılan uç değerleri kullanılıyor (boy "
                                "50 mm, Ø5 mm, küre R1.5 mm); projedeki uç yarıçapı {} mm olarak kaldı.",
                                shown_probe_item_name(stylus_name), stylus_r),
                    LogLevel::Warning);
    } else if (values_in_force) {
        log_message(state,
                    fmt::format("⚠ Makinede prob ucu seçili değil — önceki ucun değerleri bırakıldı, varsayılan uç "
                                "değerleri kullanılıyor (boy 50 mm, Ø5 mm, küre R1.5 mm); projedeki uç yarıçapı {} mm "
                                "olarak kaldı.",
                                stylus_r),
                    LogLevel::Warning);
    }
    state.stylus_length = 0.0f;
    state.stylus_diameter = 0.0f;
    state.ball_radius = 0.0f;
    state.selected_stylus = no_library_selection;
    return false;
}

} // namespace

const ProbeLibraryItem* matching_sensor(const ProbeLibrary& library, std::string_view stored) {
    return first_item(library.sensors, stored);
}

const StylusLibraryItem* matching_stylus(const ProbeLibrary& library, std::string_view stored) {
    return first_item(library.styli, stored);
}

// Gives nothing for a stylus without a ball and for a radius that is zero, negative, infinite or
// NaN. The choice and the refusal message both ask here, so they cannot disagree about what is
// usable.
std::optional<float> usable_ball_radius(const StylusLibraryItem& stylus) {
    if (!stylus.ball) return std::nullopt;
    const float radius = stylus.ball->radius;
    if (!std::isfinite(radius) || !(radius > 0.0f)) return std::nullopt;
    return radius;
}

std::optional<std::string> stylus_refusal(const StylusLibraryItem& stylus) {
    if (usable_ball_radius(stylus)) return std::nullopt;
    // The message keeps the file as it stands: a missing one is said in the interface language here.
    const std::string file = stylus.source.empty() ? tr("dosya bilinmiyor") : path_text(stylus.source);
    if (!stylus.ball) {
        return fmt::format("✗ Prob ucu '{}' ({}) seçilmedi: dosyada küre yok — yarıçap düzeltmesi küre yarıçapı "
                           "olmadan yapılamaz.",
                           shown_probe_item_name(stylus.name), file);
    }
    // The ball is known to exist from here on, so its radius is what made the stylus unusable.
    return fmt::format("✗ Prob ucu '{}' ({}) seçilmedi: küre yarıçapı {} kullanılamaz — 0'dan büyük bir sayı olmalı.",
                       shown_probe_item_name(stylus.name), file, radius_text(stylus.ball->radius));
}

// A stored name can carry a maker before its first hyphen: "ABC-40-2" matches the entry "40-2",
// but "40-2" does not match "2", because "40" is not made of letters. Only the stored name is
// trimmed and split, so the two arguments cannot be swapped.
bool probe_names_match(std::string_view stored, std::string_view entry) {
    stored = trim_white_space(stored);
    // Tested before the hyphen, so an entry whose own name has one still matches itself.
    if (stored == entry) return true;
    const std::size_t hyphen = stored.find('-');
    if (hyphen == std::string_view::npos) return false;
    return stored.substr(hyphen + 1) == entry && is_maker_prefix(stored.substr(0, hyphen));
}

// Without an active machine nothing is read or changed. Otherwise both choices are made anew, and
// a sensor that is not found does not keep the stylus from being chosen.
ProbeSelection load_probe_library(AppStateRes& state, const ProbeLibraryPlaces& places) {
    const Machine* machine = state.active_machine_record();
    if (!machine) return {};
    // The names are copied, so they do not depend on the machine record while the calls below
    // change the state.
    const std::string sensor_name = machine->sensor_name;
    const std::string stylus_name = machine->stylus_name;
    // A library already loaded is used as it is; files changed on disk since then are not noticed
    // here.
    if (!state.probe_library.loaded) state.probe_library = read_probe_library_from(places);
    ProbeSelection selection;
    selection.sensor_found = select_sensor(state, sensor_name);
    selection.stylus_found = select_stylus(state, stylus_name);
    return selection;
}

ProbeSelection load_probe_library(AppStateRes& state) { return load_probe_library(state, probe_library_places()); }

// Turns the selected indices back into names and values without changing the state. An index
// outside its list, as when nothing is chosen, leaves the matching fields at their defaults.
SettingsSelectionNames settings_selection_names(const AppStateRes& state) {
    SettingsSelectionNames names;
    const ProbeLibrary& library = state.probe_library;
    if (state.selected_sensor < library.sensors.size()) names.sensor_name = library.sensors[state.selected_sensor].name;
    if (state.selected_stylus < library.styli.size()) {
        const StylusLibraryItem& stylus = library.styli[state.selected_stylus];
        names.stylus_name = stylus.name;
        names.stylus_length = stylus.length;
        names.stylus_diameter = stylus.diameter;
        names.ball_radius = stylus.ball ? stylus.ball->radius : fallback_ball_radius;
    }
    if (const Machine* machine = state.active_machine_record()) names.active_machine_name = machine->name;
    return names;
}
