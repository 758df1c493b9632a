/*
 * Covers the settings record on its way between JSON text, SavedSettings and AppStateRes. Reading
 * is strict: one fault rejects the whole text, while absent optional keys get fill-in values.
 * Writing goes through settings_from_state, which corrects the opacity, and settings_json_text,
 * which can refuse a value. The last test closes the loop by applying a record to a state and
 * collecting it again.
 */
#include "app/settings.h"

#include "app/app_state.h"

#include <gtest/gtest.h>

namespace {

// The twelve required keys with ordinary values.
std::string with_required(const std::string& extra = "") {
    // The extra text lands just before the closing brace, so it must begin with its own comma.
    return std::string(R"({"render_mode": "Clay", "model_color": [0.1, 0.2, 0.3], "bg_color": [1, 1, 1],
        "toolpath_color": [0, 0.5, 1], "toolpath_width": 0.4, "selected_sensor": 2, "selected_stylus": 1,
        "sensor_name": "TC60", "stylus_name": "M4 50", "stylus_length": 50.5, "stylus_diameter": 4,
        "ball_radius": 2)") + extra + "}";
}

} // namespace

TEST(SettingsRead, AcceptsBothFormsAndFillsAbsentKeys) {
    const auto read = read_settings_json(with_required());
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->render_mode, "Clay");
    EXPECT_EQ(read->accent_color, (std::array<float, 3>{0, 0, 0}));  // absent: black, not the default
    // The remaining absent keys get usable values: Turkish, a visible ground and full opacity.
    EXPECT_EQ(read->language, "tr");
    EXPECT_TRUE(read->show_ground);
    EXPECT_EQ(read->model_opacity, 1.0f);
    EXPECT_FALSE(read->home_view.has_value());

    const auto extra = read_settings_json(with_required(R"(, "theme": {"any": [1, 2]}, "home_view": [30, 15],
        "toolbar_layout": [["open", true], ["save", false]], "language": "de")"));
    ASSERT_TRUE(extra) << extra.error();
    EXPECT_EQ(extra->home_view, std::make_optional(std::make_pair(30.0f, 15.0f)));
    ASSERT_EQ(extra->toolbar_layout.size(), 2u);
    EXPECT_EQ(extra->toolbar_layout[1], std::make_pair(std::string("save"), false));

    // The positional form is a bare array whose values are recognised by their place. It needs 13
    // entries: the twelve required values plus toolpath_detailed in sixth place, which the keyed
    // form may omit. Keys beyond the array's end are filled as if absent.
    const auto positional = read_settings_json(
        R"(["Phong", [0,0,0], [0,0,0], [0,0,0], 1, true, 0, 0, "TC50", "", 50, 5, 1.5])");
    ASSERT_TRUE(positional) << positional.error();
    EXPECT_EQ(positional->render_mode, "Phong");
    EXPECT_TRUE(positional->toolpath_detailed);
    EXPECT_EQ(positional->accent_color, (std::array<float, 3>{0, 0, 0}));
}

TEST(SettingsRead, RejectsTheWholeFileOnAnyFault) {
    // An optional key may be missing, but once present it must have the right type and length:
    // null does not count as absent, and 1 is not a boolean. The two edited cases swap the 20
    // characters of the selected_sensor entry, showing that an index must be a whole number
    // without a decimal point and not negative.
    const std::string cases[] = {
        R"({"render_mode": "Solid"})",                                  // required keys missing
        with_required(R"(, "language": "en", "language": "de")"),      // repeated key
        with_required(R"(, "home_view": [30])"),
        with_required(R"(, "home_view": [30, 15, 0])"),
        with_required(R"(, "toolbar_layout": [["open"]])"),
        with_required(R"(, "show_ground": 1)"),
        with_required(R"(, "grid_step_mm": null)"),
        R"({"render_mode": "Solid", "model_color": [0.1, 0.2], "bg_color": [1, 1, 1], "toolpath_color": [0, 0, 1],
            "toolpath_width": 0.4, "selected_sensor": 0, "selected_stylus": 0, "sensor_name": "", "stylus_name": "",
            "stylus_length": 1, "stylus_diameter": 1, "ball_radius": 1})",
        [] { std::string s = with_required(); s.replace(s.find("\"selected_sensor\": 2"), 20, "\"selected_sensor\": 1.0"); return s; }(),
        [] { std::string s = with_required(); s.replace(s.find("\"selected_sensor\": 2"), 20, "\"selected_sensor\": -1"); return s; }(),
        with_required() + " x",                                         // trailing text
        "\xEF\xBB\xBF" + with_required(),                               // byte-order mark
        R"(["Phong", [0,0,0], [0,0,0], [0,0,0], 1, true, 0, 0, "TC50", "", 50, 5])",  // positional, too short
        "42", "", "null",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(read_settings_json(text));
    }
}

TEST(SettingsWrite, RoundTripsAndClampsTheOpacity) {
    SavedSettings s = default_settings();
    s.home_view = std::make_pair(30.0f, -15.5f);
    s.toolbar_layout = {{"open", true}, {"screenshot", false}};
    s.language = "de";
    // The quotes must be escaped and the Turkish letters kept for the record to compare equal
    // after reading.
    s.sensor_name = "Ölçüm \"prob\"";
    const auto text = settings_json_text(s);
    ASSERT_TRUE(text) << text.error();
    // Pins the start of the text: key order, two-space indent, one array item per line, and floats
    // in short form, 0.22 rather than the digits of its nearest binary value.
    EXPECT_EQ(text->rfind("{\n  \"render_mode\": \"Solid\",\n  \"model_color\": [\n    0.22,\n", 0), 0u);
    const auto back = read_settings_json(*text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, s);

    SavedSettings bad = s;
    // NaN cannot be written as JSON, so the whole record is refused rather than stored with a gap.
    bad.toolpath_width = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(settings_json_text(bad));

    AppStateRes state;
    struct Case { float opacity, written; };
    // Zero and below count as unset and become 1.0, so -2.0 gives 1.0 and not the lower limit.
    // Positive values are held between 0.1 and 1.0: 0.05 rises to 0.1, 1.7 drops to 1.0 and 0.5
    // stays.
    for (const Case c : {Case{0.0f, 1.0f}, Case{0.05f, 0.1f}, Case{1.7f, 1.0f}, Case{0.5f, 0.5f}, Case{-2.0f, 1.0f}}) {
        state.model_opacity = c.opacity;
        EXPECT_EQ(settings_from_state(state, {}).model_opacity, c.written) << c.opacity;
    }
    // With an empty second argument the stylus falls back to length 50, diameter 5 and ball radius
    // 1.5, with empty stylus and machine names.
    const SavedSettings no_stylus = settings_from_state(state, {});
    EXPECT_EQ(no_stylus.stylus_name, "");
    EXPECT_EQ(no_stylus.stylus_length, 50.0f);
    EXPECT_EQ(no_stylus.stylus_diameter, 5.0f);
    EXPECT_EQ(no_stylus.ball_radius, 1.5f);
    EXPECT_EQ(no_stylus.active_machine_name, "");
}

TEST(SettingsApply, FillsTheStateMirror) {
    SavedSettings s = default_settings();
    s.render_mode = "Wireframe";
    s.language = "en";
    AppStateRes state;
    apply_settings_to_state(s, state);
    // The state holds the render mode as a number while the file holds its name; Wireframe is 5.
    EXPECT_EQ(state.render_mode, 5);
    EXPECT_EQ(state.language, "en");
    EXPECT_EQ(state.accent_color, s.accent_color);
    // Sensor, stylus and machine values come from the second argument, not from the state. They
    // are given here as the defaults in s, so equality shows that the fields taken from the state
    // came through unchanged.
    EXPECT_EQ(settings_from_state(state, {"TC50", std::string(""), 50, 5, 1.5f, ""}), s);
}
