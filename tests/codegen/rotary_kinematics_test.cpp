#include "codegen/rotary_kinematics.h"
#include "codegen/touch_block.h"
#include "machine/machine_kinematics.h"
#include "machine/sample_machines.h"
#include "tests/codegen/test_records.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

// The rotary positions of TCP touches are checked by forward kinematics written here independently
// with Eigen: turning the machine's axes to the positions must point the tool (+Z at home, head axes
// turning the tool, table axes turning the workpiece, each group carried outwards in list order)
// along the point's tool axis in workpiece coordinates.

namespace {

constexpr double radians = std::numbers::pi / 180.0;

Eigen::Vector3d tool_in_workpiece(const std::vector<RotaryAxis>& axes, const std::vector<double>& positions_deg) {
    Eigen::Matrix3d head = Eigen::Matrix3d::Identity();
    Eigen::Matrix3d table = Eigen::Matrix3d::Identity();
    for (std::size_t i = 0; i < axes.size(); ++i) {
        const RotaryAxis& a = axes[i];
        const double sign = a.sign == "negative" ? -1.0 : 1.0;
        const Eigen::Vector3d direction = Eigen::Vector3d(a.axis.x, a.axis.y, a.axis.z).normalized();
        const Eigen::Matrix3d turn = Eigen::AngleAxisd(sign * positions_deg[i] * radians, direction).toRotationMatrix();
        (a.attach == "head" ? head : table) = (a.attach == "head" ? head : table) * turn;
    }
    return table.transpose() * head * Eigen::Vector3d::UnitZ();
}

Eigen::Vector3d unit(Vec3 v) { return Eigen::Vector3d(v.x, v.y, v.z).normalized(); }

std::vector<double> positions_of(const std::vector<RotaryPosition>& positions) {
    std::vector<double> values;
    for (const RotaryPosition& p : positions) values.push_back(p.position_deg);
    return values;
}

// The number after the axis name in a written word ("A-30." gives -30).
double word_value(const std::string& word, const std::string& name) {
    EXPECT_TRUE(word.starts_with(name)) << word;
    double value = 0.0;
    const char* first = word.data() + name.size();
    const auto [end, error] = std::from_chars(first, word.data() + word.size(), value);
    EXPECT_EQ(error, std::errc()) << word;
    return value;
}

bool inside_travel(const RotaryAxis& a, double position) {
    if (a.min == 0.0f && a.max == 0.0f) return position > -180.001 && position <= 180.001;
    return position >= a.min - 0.001 && position <= a.max + 0.001;
}

struct NamedMachine {
    std::string name;
    Machine machine;
};

Machine with_axes(std::vector<RotaryAxis> axes, std::string control = "siemens") {
    Machine m;
    m.control_unit = std::move(control);
    m.axes = std::move(axes);
    m.touch_block = "G0 X{X} Y{Y} Z{Z} {RA} {RB}";
    return m;
}

// Every built-in kinematics, the sample machines with rotary axes, the same with every axis turning
// the other way, and a nutating head whose B axis lies at 45° in the YZ plane.
std::vector<NamedMachine> kinematics_under_test() {
    std::vector<NamedMachine> machines;
    for (const char* kinematics : {"4axis_a", "5axis_hh", "5axis_ht", "5axis_tt"}) {
        for (const char* variant : {"AC", "BC"}) {
            machines.push_back({std::string(kinematics) + " " + variant, with_axes(default_rotary_axes(kinematics, variant))});
        }
    }
    for (const Machine& sample : sample_machines()) {
        if (!sample.axes.empty()) machines.push_back({sample.name, with_axes(sample.axes, sample.control_unit)});
    }
    const std::size_t built_in = machines.size();
    for (std::size_t i = 0; i < built_in; ++i) {
        Machine reversed = machines[i].machine;
        for (RotaryAxis& a : reversed.axes) a.sign = "negative";
        machines.push_back({machines[i].name + " negative", reversed});
    }
    machines.push_back({"nutating head",
                        with_axes({kinematic_axis("C", {0, 0, 1}, "head", "positive", -360, 360),
                                   kinematic_axis("B", {0, 0.70710678f, 0.70710678f}, "head", "positive", -180, 180)})});
    return machines;
}

bool is_five_axis(const Machine& m) { return m.axes.size() == 2; }

} // namespace

// Tool axes made by turning each machine to random positions inside its travel are reached again,
// inside the travel; the written words, read back, still point the tool along the axis.
TEST(RotaryKinematics, ForwardKinematicsOfTheWrittenPositionsGivesTheToolAxis) {
    std::mt19937 random(14);
    for (const NamedMachine& named : kinematics_under_test()) {
        SCOPED_TRACE(named.name);
        const Machine& m = named.machine;
        for (int trial = 0; trial < 200; ++trial) {
            std::vector<double> pose;
            for (const RotaryAxis& a : m.axes) {
                const double low = a.min == 0.0f && a.max == 0.0f ? -180.0 : a.min;
                const double high = a.min == 0.0f && a.max == 0.0f ? 180.0 : a.max;
                pose.push_back(std::uniform_real_distribution<double>(low, high)(random));
            }
            const Eigen::Vector3d t = tool_in_workpiece(m.axes, pose);
            const Vec3 tool_axis{static_cast<float>(t.x()), static_cast<float>(t.y()), static_cast<float>(t.z())};
            SCOPED_TRACE(testing::Message() << "tool axis " << t.transpose());

            const Result<std::vector<RotaryPosition>> positions = rotary_positions_for_tool_axis(&m, tool_axis);
            ASSERT_TRUE(positions) << positions.error();
            ASSERT_EQ(positions->size(), m.axes.size());
            for (std::size_t i = 0; i < m.axes.size(); ++i) {
                EXPECT_EQ((*positions)[i].name, m.axes[i].name);
                EXPECT_TRUE(inside_travel(m.axes[i], (*positions)[i].position_deg)) << (*positions)[i].position_deg;
            }
            EXPECT_LT((tool_in_workpiece(m.axes, positions_of(*positions)) - unit(tool_axis)).norm(), 1e-6);

            const Result<RotaryWords> words = tcp_rotary_words(&m, "tcp", tool_axis);
            ASSERT_TRUE(words) << words.error();
            std::vector<double> written{word_value(words->ra, m.axes[0].name)};
            if (is_five_axis(m)) written.push_back(word_value(words->rb, m.axes[1].name));
            else EXPECT_EQ(words->rb, "");
            // Three decimals of a degree leave at most about 1e-5 rad of the tool direction.
            EXPECT_LT((tool_in_workpiece(m.axes, written) - unit(tool_axis)).norm(), 3e-5) << words->ra << " " << words->rb;
        }
    }
}

// A fixed set of tool axes, up to horizontal: every five-axis machine reaches them all; the A table
// of a four-axis machine only those without an X component.
TEST(RotaryKinematics, FiveAxisMachinesReachEveryHalfSpaceAxisAndTheATableOnlyItsPlane) {
    const Vec3 tool_axes[] = {
        {0, 0, 1}, {0, -0.5f, 0.8660254f}, {0, 0.5f, 0.8660254f}, {0.5f, 0, 0.8660254f}, {-0.5f, 0, 0.8660254f},
        {0.3f, -0.4f, 0.8660254f}, {0, 1, 0}, {1, 0, 0}, {-0.6f, 0.8f, 0}, {0, -1, 1}, {2, 3, 6},
    };
    for (const NamedMachine& named : kinematics_under_test()) {
        SCOPED_TRACE(named.name);
        for (const Vec3& t : tool_axes) {
            SCOPED_TRACE(testing::Message() << t.x << " " << t.y << " " << t.z);
            const Result<std::vector<RotaryPosition>> positions = rotary_positions_for_tool_axis(&named.machine, t);
            const bool reachable = is_five_axis(named.machine) || t.x == 0.0f;
            ASSERT_EQ(positions.has_value(), reachable) << positions.error();
            if (!positions) {
                EXPECT_TRUE(positions.error().starts_with("TCP: takım ekseni (")) << positions.error();
                continue;
            }
            EXPECT_LT((tool_in_workpiece(named.machine.axes, positions_of(*positions)) - unit(t)).norm(), 1e-6);
        }
    }
}

// Positions worked out by hand for the usual machines.
TEST(RotaryKinematics, KnownPositions) {
    struct Case {
        const char* name;
        std::vector<RotaryAxis> axes;
        Vec3 tool_axis;
        const char* words;  // "{RA} {RB}" as written on a Siemens machine
    };
    const Vec3 toward_minus_y{0, -0.5f, 0.8660254f};
    const Vec3 toward_plus_x{0.5f, 0, 0.8660254f};
    const Case cases[] = {
        // The table turns the workpiece so that the tilted axis stands upright: A by −30°.
        {"trunnion A-C", default_rotary_axes("5axis_tt", "AC"), toward_minus_y, "A-30 C0"},
        {"trunnion A-C, A turning the other way",
         {kinematic_axis("A", {1, 0, 0}, "table", "negative", -120, 120), kinematic_axis("C", {0, 0, 1}, "table")},
         toward_minus_y, "A30 C0"},
        // The fork head tilts the tool itself: A by +30°.
        {"fork head C-A", default_rotary_axes("5axis_hh", "AC"), toward_minus_y, "C0 A30"},
        {"head B, table C", default_rotary_axes("5axis_ht", "BC"), toward_plus_x, "B30 C0"},
        // Only the positive half of A: the fork must turn C round to tilt towards +X.
        {"fork head with A 0..110",
         {kinematic_axis("C", {0, 0, 1}, "head", "positive", -360, 360),
          kinematic_axis("A", {1, 0, 0}, "head", "positive", 0, 110)},
         toward_plus_x, "C90 A30"},
        {"A table", default_rotary_axes("4axis_a", ""), {0, 0.5f, 0.8660254f}, "A30 "},
        {"upright tool", default_rotary_axes("5axis_tt", "BC"), {0, 0, 5}, "B0 C0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Machine m = with_axes(c.axes);
        const Result<RotaryWords> words = tcp_rotary_words(&m, "tcp", c.tool_axis);
        ASSERT_TRUE(words) << words.error();
        EXPECT_EQ(words->ra + " " + words->rb, c.words);
    }
}

TEST(RotaryKinematics, RefusesWhatNoPositionReaches) {
    struct Case {
        const char* name;
        std::vector<RotaryAxis> axes;
        Vec3 tool_axis;
        const char* message;
    };
    const Vec3 tilted_120_about_x{0, -0.8660254f, -0.5f};
    const Case cases[] = {
        {"fork head A ±110", default_rotary_axes("5axis_hh", "AC"), tilted_120_about_x,
         "TCP: takım ekseni (0.000, -0.866, -0.500) makinenin döner eksenleriyle kurs içinde elde edilemiyor."},
        {"trunnion A ±120", default_rotary_axes("5axis_tt", "AC"), {0, -0.6427876f, -0.7660444f},
         "TCP: takım ekseni (0.000, -0.643, -0.766) makinenin döner eksenleriyle kurs içinde elde edilemiyor."},
        {"C held to ±10",
         {kinematic_axis("C", {0, 0, 1}, "head", "positive", -10, 10),
          kinematic_axis("A", {1, 0, 0}, "head", "positive", -110, 110)},
         {0.5f, 0, 0.8660254f},
         "TCP: takım ekseni (0.500, 0.000, 0.866) makinenin döner eksenleriyle kurs içinde elde edilemiyor."},
        {"A table and an X tilt", default_rotary_axes("4axis_a", ""), {0.5f, 0, 0.8660254f},
         "TCP: takım ekseni (0.500, 0.000, 0.866) makinenin döner eksenleriyle kurs içinde elde edilemiyor."},
        {"no direction", default_rotary_axes("5axis_tt", "AC"), {0, 0, 0},
         "TCP: takım ekseni yönsüz — döner eksen konumları hesaplanamaz."},
        {"not a number", default_rotary_axes("5axis_tt", "AC"), {nan_value, 0, 1},
         "TCP: takım ekseni yönsüz — döner eksen konumları hesaplanamaz."},
        {"no rotary axis", {}, {0, 0, 1},
         "TCP: makinede döner eksen tanımlı değil — takım ekseni döndürülemez (Makine Kütüphanesi → Kinematik)."},
        {"three rotary axes",
         {kinematic_axis("A", {1, 0, 0}, "head"), kinematic_axis("B", {0, 1, 0}, "head"),
          kinematic_axis("C", {0, 0, 1}, "table")},
         {0, 0, 1},
         "TCP: makinede 3 döner eksen var — dokunma bloğu yalnız iki döner eksen sözcüğü ({RA}/{RB}) yazabilir."},
        {"unnamed axis", {kinematic_axis(" ", {1, 0, 0}, "table"), kinematic_axis("C", {0, 0, 1}, "table")}, {0, 0, 1},
         "TCP: 1. döner eksen (' ') eksik tanımlı — adı, yön vektörü ve bağlantısı (head/table) gerekli (Makine "
         "Kütüphanesi → Kinematik)."},
        {"axis without direction", {kinematic_axis("A", {1, 0, 0}, "table"), kinematic_axis("C", {0, 0, 0}, "table")},
         {0, 0, 1},
         "TCP: 2. döner eksen ('C') eksik tanımlı — adı, yön vektörü ve bağlantısı (head/table) gerekli (Makine "
         "Kütüphanesi → Kinematik)."},
        {"unknown attachment", {kinematic_axis("A", {1, 0, 0}, "Head"), kinematic_axis("C", {0, 0, 1}, "table")},
         {0, 0, 1},
         "TCP: 1. döner eksen ('A') eksik tanımlı — adı, yön vektörü ve bağlantısı (head/table) gerekli (Makine "
         "Kütüphanesi → Kinematik)."},
        {"parallel axes", {kinematic_axis("A", {1, 0, 0}, "head"), kinematic_axis("U", {-2, 0, 0}, "table")},
         {0, 0, 1}, "TCP: 'A' ve 'U' döner eksenleri paralel — takım ekseni bu iki eksenle çevrilemez."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Machine m = with_axes(c.axes);
        const Result<std::vector<RotaryPosition>> positions = rotary_positions_for_tool_axis(&m, c.tool_axis);
        ASSERT_FALSE(positions);
        EXPECT_EQ(positions.error(), c.message);
        const Result<RotaryWords> words = tcp_rotary_words(&m, "tcp", c.tool_axis);
        ASSERT_FALSE(words);
        EXPECT_EQ(words.error(), c.message);
    }
}

TEST(RotaryWords, OnlyForTcpTouchesThatUseThem) {
    const Vec3 axis{0, -0.5f, 0.8660254f};
    Machine m = with_axes(default_rotary_axes("5axis_tt", "AC"));
    EXPECT_EQ(*tcp_rotary_words(&m, "cycle800", axis), RotaryWords{});
    EXPECT_EQ(*tcp_rotary_words(&m, "TCP", axis), RotaryWords{});
    EXPECT_EQ(*tcp_rotary_words(&m, "tcp", std::nullopt), RotaryWords{});
    EXPECT_EQ(*tcp_rotary_words(&m, "tcp", axis), (RotaryWords{"A-30", "C0"}));

    // A touch template without the words never needs them, so no kinematics is asked for.
    Machine plain = with_axes({});
    plain.touch_block = "G0 X{X} Y{Y} Z{Z}";
    EXPECT_EQ(*tcp_rotary_words(&plain, "tcp", axis), RotaryWords{});
    plain.touch_block = "G0 {RB}";
    EXPECT_FALSE(tcp_rotary_words(&plain, "tcp", axis));

    // Without a machine: a head A carrying a head B, whose positions are the angle pair of the axis.
    const float a = 10.0f * 0.017453292f, b = -5.0f * 0.017453292f;
    const Vec3 tilted{std::sin(b), -std::sin(a) * std::cos(b), std::cos(a) * std::cos(b)};
    EXPECT_EQ(*tcp_rotary_words(nullptr, "tcp", tilted), (RotaryWords{"A10", "B-5"}));

    m.control_unit = "fanuc";
    EXPECT_EQ(*tcp_rotary_words(&m, "tcp", axis), (RotaryWords{"A-30.", "C0."}));
}
