#include "codegen/rotary_kinematics.h"

#include "machine/nc_text.h"

#include <fmt/format.h>

#include <cmath>
#include <numbers>
#include <optional>

namespace {

// Double precision throughout: the positions are written with three decimals of a degree, and the
// two-axis solution subtracts nearly equal numbers near the singular poses.
struct D3 {
    double x = 0.0, y = 0.0, z = 0.0;
};
D3 operator+(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 operator*(double s, D3 a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 cross(D3 a, D3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double norm(D3 a) { return std::sqrt(dot(a, a)); }

constexpr D3 tool_home{0.0, 0.0, 1.0};
constexpr double degrees_per_radian = 180.0 / std::numbers::pi;
constexpr double reach_tolerance = 1e-5;    // |Q·ez − t| of an accepted solution (0.0006°)
constexpr double free_turn_limit = 1e-9;    // below this the turn about an axis does not matter
constexpr double travel_slack_deg = 1e-3;   // one unit of the written position
constexpr double equal_turn_deg = 1e-6;

std::optional<D3> unit(Vec3 v) {
    const D3 d{v.x, v.y, v.z};
    const double length = norm(d);
    if (!std::isfinite(length) || length < 1e-12) return std::nullopt;
    return (1.0 / length) * d;
}

// Rodrigues: v turned by `angle` (radians) about the unit axis k.
D3 rotate(D3 v, D3 k, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return c * v + s * cross(k, v) + ((1.0 - c) * dot(k, v)) * k;
}

// The turn about the unit axis k that brings `from` onto `to` (both at the same height along k);
// 0 when either lies along k and the turn does not matter.
double turn_about(D3 k, D3 from, D3 to) {
    const D3 p = from - dot(k, from) * k;
    const D3 q = to - dot(k, to) * k;
    if (norm(p) < free_turn_limit || norm(q) < free_turn_limit) return 0.0;
    return std::atan2(dot(k, cross(p, q)), dot(p, q));
}

// One rotation of the chain from workpiece to tool: about `k` by `factor` × position.
struct ChainLink {
    std::size_t axis = 0;  // index into the machine's axes
    D3 k;
    double factor = 1.0;
};

struct Axis {
    std::string name;
    D3 direction;
    double sign = 1.0;
    bool on_table = false;
    float min_deg = 0.0f;
    float max_deg = 0.0f;
};

Axis default_axis(const char* name, D3 direction) { return {name, direction, 1.0, false, 0.0f, 0.0f}; }

Result<std::vector<Axis>> kinematic_axes(const Machine* machine) {
    if (!machine) return std::vector<Axis>{default_axis("A", {1, 0, 0}), default_axis("B", {0, 1, 0})};
    if (machine->axes.empty()) {
        return fail("TCP: makinede döner eksen tanımlı değil — takım ekseni döndürülemez (Makine Kütüphanesi → "
                    "Kinematik).");
    }
    if (machine->axes.size() > 2) {
        return fail(fmt::format("TCP: makinede {} döner eksen var — dokunma bloğu yalnız iki döner eksen sözcüğü "
                                "({{RA}}/{{RB}}) yazabilir.",
                                machine->axes.size()));
    }
    std::vector<Axis> axes;
    for (std::size_t i = 0; i < machine->axes.size(); ++i) {
        const RotaryAxis& a = machine->axes[i];
        const std::string_view name = trim_white_space(a.name);
        const std::optional<D3> direction = unit(a.axis);
        if (name.empty() || !direction || (a.attach != "head" && a.attach != "table")) {
            return fail(fmt::format("TCP: {}. döner eksen ('{}') eksik tanımlı — adı, yön vektörü ve bağlantısı "
                                    "(head/table) gerekli (Makine Kütüphanesi → Kinematik).",
                                    i + 1, a.name));
        }
        axes.push_back({std::string(name), *direction, a.sign == "negative" ? -1.0 : 1.0, a.attach == "table",
                        a.min, a.max});
    }
    return axes;
}

// Workpiece to tool: the table rotations undone from the workpiece outwards, then the head
// rotations from the machine frame outwards.
std::vector<ChainLink> chain_of(const std::vector<Axis>& axes) {
    std::vector<ChainLink> chain;
    for (std::size_t i = axes.size(); i-- > 0;) {
        if (axes[i].on_table) chain.push_back({i, axes[i].direction, -axes[i].sign});
    }
    for (std::size_t i = 0; i < axes.size(); ++i) {
        if (!axes[i].on_table) chain.push_back({i, axes[i].direction, axes[i].sign});
    }
    return chain;
}

// The turns (radians, chain order) that bring the tool from home onto t; up to two solutions.
std::vector<std::vector<double>> chain_turns(const std::vector<ChainLink>& chain, D3 t) {
    if (chain.size() == 1) return {{turn_about(chain[0].k, tool_home, t)}};
    const D3 k1 = chain[0].k, k2 = chain[1].k;
    // The tool after the second turn, w, keeps its height along k2 and reaches t's height along k1.
    const double c12 = dot(k1, k2);
    const double det = 1.0 - c12 * c12;
    const double h1 = dot(k1, t), h2 = dot(k2, tool_home);
    const double alpha = (h1 - c12 * h2) / det;
    const double beta = (h2 - c12 * h1) / det;
    const double gamma_squared = (1.0 - alpha * alpha - beta * beta - 2.0 * alpha * beta * c12) / det;
    if (gamma_squared < -1e-10) return {};
    const double gamma = std::sqrt(std::max(gamma_squared, 0.0));
    std::vector<std::vector<double>> solutions;
    for (double g : {gamma, -gamma}) {
        const D3 w = alpha * k1 + beta * k2 + g * cross(k1, k2);
        solutions.push_back({turn_about(k1, w, t), turn_about(k2, tool_home, w)});
        if (gamma == 0.0) break;
    }
    return solutions;
}

D3 tool_after(const std::vector<ChainLink>& chain, const std::vector<double>& turns) {
    D3 v = tool_home;
    for (std::size_t j = chain.size(); j-- > 0;) v = rotate(v, chain[j].k, turns[j]);
    return v;
}

// The position (degrees) of the same orientation that lies in the axis's travel and is nearest 0;
// none when no turn by whole revolutions brings it into the travel.
std::optional<double> position_in_travel(double position_deg, const Axis& axis) {
    const bool travel_known = axis.min_deg != 0.0f || axis.max_deg != 0.0f;
    std::optional<double> best;
    for (int turns = -3; turns <= 3; ++turns) {
        const double p = position_deg + 360.0 * turns;
        const bool inside = travel_known ? p >= axis.min_deg - travel_slack_deg && p <= axis.max_deg + travel_slack_deg
                                         : p > -180.0 - travel_slack_deg && p <= 180.0 + travel_slack_deg;
        if (inside && (!best || std::fabs(p) < std::fabs(*best))) best = p;
    }
    return best;
}

std::string unreachable_text(D3 t) {
    return fmt::format("TCP: takım ekseni ({:.3f}, {:.3f}, {:.3f}) makinenin döner eksenleriyle kurs içinde elde "
                       "edilemiyor.",
                       t.x, t.y, t.z);
}

} // namespace

Result<std::vector<RotaryPosition>> rotary_positions_for_tool_axis(const Machine* machine, Vec3 tool_axis) {
    const std::optional<D3> t = unit(tool_axis);
    if (!t) return fail("TCP: takım ekseni yönsüz — döner eksen konumları hesaplanamaz.");
    Result<std::vector<Axis>> axes = kinematic_axes(machine);
    if (!axes) return fail(axes.error());
    const std::vector<ChainLink> chain = chain_of(*axes);
    if (chain.size() == 2 && 1.0 - std::pow(dot(chain[0].k, chain[1].k), 2) < 1e-12) {
        return fail(fmt::format("TCP: '{}' ve '{}' döner eksenleri paralel — takım ekseni bu iki eksenle çevrilemez.",
                                (*axes)[0].name, (*axes)[1].name));
    }

    std::optional<std::vector<RotaryPosition>> best;
    double best_turn = 0.0;
    for (const std::vector<double>& turns : chain_turns(chain, *t)) {
        if (norm(tool_after(chain, turns) - *t) > reach_tolerance) continue;
        std::vector<RotaryPosition> positions(axes->size());
        double total_turn = 0.0;
        bool inside = true;
        for (std::size_t j = 0; j < chain.size() && inside; ++j) {
            const Axis& axis = (*axes)[chain[j].axis];
            const std::optional<double> p = position_in_travel(turns[j] / chain[j].factor * degrees_per_radian, axis);
            inside = p.has_value();
            if (!inside) break;
            positions[chain[j].axis] = {axis.name, *p == 0.0 ? 0.0 : *p};
            total_turn += std::fabs(*p);
        }
        if (!inside) continue;
        if (!best || total_turn < best_turn - equal_turn_deg) {
            best = std::move(positions);
            best_turn = total_turn;
        }
    }
    if (!best) return fail(unreachable_text(*t));
    return std::move(*best);
}
