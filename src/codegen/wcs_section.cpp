/*
 * Writes the NC lines that turn the measured touches of a WCS branch into a new work offset.
 * write_wcs_section picks the branch and write_branch_section checks it; a SectionWriter then
 * forms the axis values from the touch results and subtracts the nominal position, and the
 * register lines follow. The nominal position is computed here by the same rule as the NC
 * arithmetic, so both sides must change together. Setup problems become warnings and leave the
 * section out, while a failing calculation fails the call. The remaining functions find a
 * register, select it before its touches and relate touches to axes.
 */
#include "codegen/wcs_section.h"

#include "codegen/block_numbers.h"
#include "codegen/three_point_circle.h"
#include "codegen/tilted_plane.h"
#include "machine/nc_text.h"
#include "machine/wcs_registers.h"
#include "nc_lang/nc_number.h"
#include "nc_lang/nc_template.h"
#include "nc_lang/nc_words.h"
#include "plan/path_geometry.h"
#include "plan/plan_lookup.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<char, 3> axis_letters{'X', 'Y', 'Z'};

// How the three axis values of a method come from the touches.
enum class ValueRule { Direct, Circle, Midpoint, MeanOfFour, AxisMiddle, FacingThree, FacingTwo };

struct WcsMethod {
    std::string_view title;  // the section title's method text
    std::size_t minimum_touches = 1;
    ValueRule rule = ValueRule::Direct;
};

// The touch count decides just for "obstructed", where the circle is chosen from three touches on,
// so its lower minimum of 2 never lets a circle start with two. An unknown key gives nothing,
// which write_branch_section turns into a warning.
std::optional<WcsMethod> wcs_method(std::string_view key, std::size_t touches) {
    if (key == "point" || key == "surface_z") return WcsMethod{"tek nokta (dogrudan)", 1, ValueRule::Direct};
    if (key == "hole") return WcsMethod{"ic cap merkezi", 3, ValueRule::Circle};
    if (key == "boss") return WcsMethod{"dis cap merkezi", 3, ValueRule::Circle};
    if (key == "obstructed") {
        // Two touches of an obstructed hole can only give the middle of the two walls.
        return touches >= 3 ? WcsMethod{"engelli delik merkezi", 2, ValueRule::Circle}
                            : WcsMethod{"engelli ic genislik ortasi", 2, ValueRule::Midpoint};
    }
    if (key == "width_in") return WcsMethod{"ic genislik ortasi", 2, ValueRule::Midpoint};
    if (key == "width_out") return WcsMethod{"dis genislik ortasi", 2, ValueRule::Midpoint};
    if (key == "corner2") return WcsMethod{"2 kose orta nokta", 2, ValueRule::Midpoint};
    if (key == "corner4") return WcsMethod{"4 kose ortalama", 4, ValueRule::MeanOfFour};
    if (key == "center_xy") return WcsMethod{"eksen ortasi (cift: orta, tek: dogrudan)", 2, ValueRule::AxisMiddle};
    if (key == "corner3") return WcsMethod{"kose 3 eksen", 3, ValueRule::FacingThree};
    if (key == "corner1") return WcsMethod{"kose 2 eksen", 2, ValueRule::FacingTwo};
    return std::nullopt;
}

// The highest temporary offset a section writes: the axis values of the averaging rules sit in
// T..T+2 (the circle uses T..T+13), and every rule then writes the deviations of the written axes
// into T..T+2 with the nominal value in T+14.
constexpr std::uint64_t nominal_temporary = 14;
// A section therefore spans 15 variables, T to T+14. temporaries_clash tests that span, and the
// step of 16 between sections in first_temporary must not become smaller than it.
constexpr std::uint64_t last_temporary = nominal_temporary;

const std::string& component(const PointVars& vars, int axis) {
    return axis == 0 ? vars.x : axis == 1 ? vars.y : vars.z;
}

// Assigns a touch to a single axis. A direction code decides by itself; otherwise the largest
// share of the normal does, with ties going to X before Y before Z: (0.7, 0.7, 0) faces X. The
// sign is dropped, so touches on two opposite walls face the same axis.
bool faces_axis(const ProbePoint& point, int axis) {
    Vec3 d;
    switch (parse_dir_code(point.dir_mode)) {
    case 5:
    case 6: d = {1.0f, 0.0f, 0.0f}; break;
    case 3:
    case 4: d = {0.0f, 1.0f, 0.0f}; break;
    case 1:
    case 2: d = {0.0f, 0.0f, 1.0f}; break;
    default: d = {std::fabs(point.normal.x), std::fabs(point.normal.y), std::fabs(point.normal.z)}; break;
    }
    switch (axis) {
    case 0: return d.x >= d.y && d.x >= d.z;
    case 1: return d.y > d.x && d.y >= d.z;
    default: return d.z > d.x && d.z > d.y;
    }
}

// The lines and value words of one section, built apart and handed over whole.
class SectionWriter {
public:
    // points is kept as a reference and must outlive the writer. touches holds indices into
    // points, and first_temp is the T that the temporary offsets count from.
    SectionWriter(const Machine& machine, const std::vector<ProbePoint>& points, std::vector<std::size_t> touches,
                  std::uint64_t first_temp)
        : machine_(&machine), points_(points), touches_(std::move(touches)), first_temp_(first_temp) {}

    ProgramLines& lines() { return out_; }
    void comment(std::string_view text) { out_.push_back(nc_comment(machine_, text)); }

    // The value words of X, Y and Z; the arithmetic they need is appended.
    Result<std::array<std::string, 3>> values(ValueRule rule, std::string_view axes, std::string_view branch_name) {
        switch (rule) {
        case ValueRule::Direct: return std::array{result(0).x, result(0).y, result(0).z};
        case ValueRule::Circle: return circle_centre(axes, branch_name);
        case ValueRule::Midpoint: return midpoint(axes);
        case ValueRule::MeanOfFour: return mean_of_four();
        case ValueRule::AxisMiddle: return axis_middle();
        case ValueRule::FacingThree:
            // Takes each axis from the first touch that faces it, with the touch of the same
            // position as fallback. Touches facing Z, X, Y give X from the second, Y from the
            // third and Z from the first.
            return std::array{result_of(facing(0, 0)).x, result_of(facing(1, 1)).y, result_of(facing(2, 2)).z};
        case ValueRule::FacingTwo: {
            const std::size_t tx = facing(0, 0);
            return std::array{result_of(tx).x, result_of(facing(1, 1)).y, result_of(tx).z};
        }
        }
        return std::array<std::string, 3>{};
    }

    // Where the method's value lies on the plan, computed as the control computes the value from
    // the results: the same touches, the same averaging. A touch on its nominal position gives a
    // deviation of 0.
    std::array<double, 3> nominal(ValueRule rule) const {
        // at takes an index into the point list, touch takes a position within the branch's
        // touches. facing returns the first kind and touches_facing the second, so the two must
        // not be mixed.
        const auto at = [&](std::size_t point_index, int axis) {
            const Vec3Xyz& p = points_[point_index].pos;
            return static_cast<double>(axis == 0 ? p.x : axis == 1 ? p.y : p.z);
        };
        const auto touch = [&](std::size_t k, int axis) { return at(touches_[k], axis); };
        switch (rule) {
        case ValueRule::Direct: return {touch(0, 0), touch(0, 1), touch(0, 2)};
        case ValueRule::Circle: return circle_nominal();
        case ValueRule::Midpoint:
            return {(touch(0, 0) + touch(1, 0)) / 2, (touch(0, 1) + touch(1, 1)) / 2, (touch(0, 2) + touch(1, 2)) / 2};
        case ValueRule::MeanOfFour: {
            std::array<double, 3> mean{};
            for (int a = 0; a < 3; ++a) mean[a] = (touch(0, a) + touch(1, a) + touch(2, a) + touch(3, a)) / 4;
            return mean;
        }
        case ValueRule::AxisMiddle: {
            std::array<double, 3> middle{};
            for (int a = 0; a < 3; ++a) {
                // Only the first two touches facing the axis count, as in axis_middle: nominal X
                // values of 10 and 50 give 30, and a third touch facing X changes nothing.
                const std::vector<std::size_t> facing_touches = touches_facing(a);
                if (facing_touches.empty()) middle[a] = touch(0, a);
                else if (facing_touches.size() == 1) middle[a] = touch(facing_touches[0], a);
                else middle[a] = (touch(facing_touches[0], a) + touch(facing_touches[1], a)) / 2;
            }
            return middle;
        }
        case ValueRule::FacingThree: return {at(facing(0, 0), 0), at(facing(1, 1), 1), at(facing(2, 2), 2)};
        case ValueRule::FacingTwo: {
            const std::size_t tx = facing(0, 0);
            return {at(tx, 0), at(facing(1, 1), 1), at(tx, 2)};
        }
        }
        return {};
    }

    // For each written axis: V(14) = nominal, V(a) = value − V(14), or with `held_addresses` (set
    // mode) V(a) = value + the address's present content − V(14): the measured zero in the
    // coordinates the register holds. Returns the words to write.
    Result<std::array<std::string, 3>> deviations(const std::array<std::string, 3>& values,
                                                  const std::array<double, 3>& nominal, std::string_view axes,
                                                  const std::array<std::string, 3>* held_addresses = nullptr) {
        // Worked example: nominal 50 and a measured 50.12 give a deviation of 0.12. If the
        // register holds 200, set mode gives 50.12 + 200 - 50 = 200.12, the whole new content.
        BlockNumbers numbers(machine_);
        std::array<std::string, 3> words;
        for (int a = 0; a < 3; ++a) {
            // The word of a skipped axis stays empty, so the caller may use only the words of axes
            // it passed in.
            if (axes.find(axis_letters[a]) == std::string_view::npos) continue;
            const std::string value =
                numbers.value(static_cast<float>(nominal[a]), fmt::format("WCS nominal {}", axis_letters[a]));
            if (Result<void> ok = numbers.outcome(); !ok) return fail(ok.error());
            // One variable serves the nominal of all axes in turn: each axis has to finish its
            // subtraction before the next nominal is stored.
            out_.push_back(nc_assign(machine_, temp(nominal_temporary), value));
            if (held_addresses && !is_blank((*held_addresses)[a])) {
                const std::string_view plus = machine_->control_unit == "heidenhain" ? " + " : "+";
                const std::string_view minus = machine_->control_unit == "heidenhain" ? " - " : "-";
                out_.push_back(nc_assign(machine_, temp(a), fmt::format("{}{}{}{}{}", values[a], plus,
                                                                        (*held_addresses)[a], minus,
                                                                        temp(nominal_temporary))));
            } else {
                assign(a, values[a], '-', temp(nominal_temporary));
            }
            words[a] = temp(a);
        }
        return words;
    }

    std::string measured() const { return measured_axes(points_, touches_); }

private:
    std::vector<std::size_t> touches_facing(int axis) const {
        std::vector<std::size_t> facing_touches;
        for (std::size_t k = 0; k < touches_.size(); ++k) {
            if (faces_axis(points_[touches_[k]], axis)) facing_touches.push_back(k);
        }
        return facing_touches;
    }

    // The circumcentre of the three nominal touches in XY (the formula the control runs), Z the mean.
    std::array<double, 3> circle_nominal() const {
        std::array<double, 3> x{}, y{}, z{};
        for (std::size_t k = 0; k < 3; ++k) {
            const Vec3Xyz& p = points_[touches_[k]].pos;
            x[k] = p.x, y[k] = p.y, z[k] = p.z;
        }
        // s holds the squared distances from the origin and d is four times the signed area of the
        // triangle. The touches (15, 0), (5, 10) and (-5, 0) give s = 225, 125, 25 and d = 400, so
        // cx = 2000 / 400 = 5 and cy = 0.
        const std::array<double, 3> s{x[0] * x[0] + y[0] * y[0], x[1] * x[1] + y[1] * y[1], x[2] * x[2] + y[2] * y[2]};
        const double d = 2 * (x[0] * (y[1] - y[2]) + x[1] * (y[2] - y[0]) + x[2] * (y[0] - y[1]));
        const double cx = (s[0] * (y[1] - y[2]) + s[1] * (y[2] - y[0]) + s[2] * (y[0] - y[1])) / d;
        const double cy = (s[0] * (x[2] - x[1]) + s[1] * (x[0] - x[2]) + s[2] * (x[1] - x[0])) / d;
        return {cx, cy, (z[0] + z[1] + z[2]) / 3};
    }

    std::string temp(std::uint64_t m) const { return nc_var(machine_, first_temp_ + m); }
    PointVars result_of(std::size_t point_index) const { return point_result_vars(machine_, point_index); }
    PointVars result(std::size_t touch) const { return result_of(touches_[touch]); }
    std::size_t facing(int axis, std::size_t fallback) const {
        return touch_for_axis(points_, touches_, axis, fallback);
    }
    void assign(std::uint64_t m, std::string_view left, char op, std::string_view right) {
        out_.push_back(nc_assign(machine_, temp(m), fmt::format("{}{}{}", left, op, right)));
    }

    Result<std::array<std::string, 3>> circle_centre(std::string_view axes, std::string_view branch_name) {
        // A branch may hold more than three touches, but the circle runs through the first three;
        // circle_nominal uses the same ones.
        std::array<CircleTouch, 3> ring;
        for (std::size_t k = 0; k < 3; ++k) {
            const Vec3Xyz& pos = points_[touches_[k]].pos;
            ring[k] = {result(k), {pos.x, pos.y, pos.z}};
        }
        Result<CircleCentreVars> centre = write_three_point_circle(out_, machine_, ring, first_temp_, branch_name);
        if (!centre) return fail(centre.error());
        // T+13 gathers the sum and then the mean of the three Z results. Without Z among the axes
        // these lines are left out, though the name is still returned; deviations does not read it
        // in that case.
        if (axes.find('Z') != std::string_view::npos) {
            assign(13, result(0).z, '+', result(1).z);
            assign(13, temp(13), '+', result(2).z);
            assign(13, temp(13), '/', "3");
        }
        return std::array{centre->x, centre->y, temp(13)};
    }

    // Each axis takes two lines in its own temporary, a sum and a halving: 10.1 and 50.3 give 60.4
    // and then 30.2. Axes that are not written get no lines, and their returned names must not be
    // read.
    std::array<std::string, 3> midpoint(std::string_view axes) {
        for (int a = 0; a < 3; ++a) {
            if (axes.find(axis_letters[a]) == std::string_view::npos) continue;
            assign(a, component(result(0), a), '+', component(result(1), a));
            assign(a, temp(a), '/', "2");
        }
        return {temp(0), temp(1), temp(2)};
    }

    // The sum grows in T+a line by line before the division by 4. It is formed for all three axes,
    // written or not, and touches beyond the fourth play no part.
    std::array<std::string, 3> mean_of_four() {
        for (int a = 0; a < 3; ++a) {
            assign(a, component(result(0), a), '+', component(result(1), a));
            assign(a, temp(a), '+', component(result(2), a));
            assign(a, temp(a), '+', component(result(3), a));
            assign(a, temp(a), '/', "4");
        }
        return {temp(0), temp(1), temp(2)};
    }

    // A pair of opposite touches gives the middle; a single touch its own value; an axis no touch
    // faces takes the first touch.
    std::array<std::string, 3> axis_middle() {
        // An empty string marks an axis without a facing touch until the last loop fills it in. A
        // single touch hands on its result variable and needs no arithmetic.
        std::array<std::string, 3> values;
        for (int a = 0; a < 3; ++a) {
            const std::vector<std::size_t> facing_touches = touches_facing(a);
            if (facing_touches.empty()) continue;
            if (facing_touches.size() == 1) {
                values[a] = component(result(facing_touches[0]), a);
                continue;
            }
            assign(a, component(result(facing_touches[0]), a), '+', component(result(facing_touches[1]), a));
            assign(a, temp(a), '/', "2");
            values[a] = temp(a);
        }
        for (int a = 0; a < 3; ++a) {
            if (values[a].empty()) values[a] = component(result(0), a);
        }
        return values;
    }

    const Machine* machine_;
    const std::vector<ProbePoint>& points_;
    std::vector<std::size_t> touches_;
    std::uint64_t first_temp_;
    ProgramLines out_;
};

std::vector<std::string> filled_lines(std::string_view text, std::span<const Placeholder> placeholders) {
    return split_nc_lines(fill_placeholders(text, placeholders));
}

// The lines that write one axis value into the register; empty when the register has no address
// (or no write function) for the axis.
std::vector<std::string> axis_write_lines(const Machine& machine, const WcsRegisterConfig& reg, int axis,
                                          std::string_view value) {
    const std::string letter(1, axis_letters[axis]);
    if (reg.write_method == "function") {
        if (is_blank(reg.write_fn)) return {};
        const std::array<Placeholder, 3> placeholders{{
            {"{AXIS}", letter}, {"{VALUE}", std::string(value)}, {"{PRESET}", reg.preset_number}}};
        return filled_lines(reg.write_fn, placeholders);
    }
    const std::string& address = axis == 0 ? reg.x_addr : axis == 1 ? reg.y_addr : reg.z_addr;
    if (is_blank(address)) return {};
    // In set mode the value already contains the old content, added by deviations, so it replaces
    // the register. Otherwise it is a bare deviation and is added here. With 200 held and a
    // deviation of 0.12, both ways end at 200.12.
    if (reg.write_mode == "set") return {fmt::format("{}={}", address, value)};
    if (machine.control_unit == "heidenhain") return {fmt::format("{} = {} + {}", address, address, value)};
    return {fmt::format("{}={}+{}", address, address, value)};
}

// Has to apply the same conditions as axis_write_lines: an axis reported as written but yielding
// no lines would be lost without a warning.
bool writes_axis(const WcsRegisterConfig& reg, int axis) {
    if (reg.write_method == "function") return !is_blank(reg.write_fn);
    return !is_blank(axis == 0 ? reg.x_addr : axis == 1 ? reg.y_addr : reg.z_addr);
}

// The axes the branch asks for, as upper-case letters in the order X, Y, Z.
std::string requested_axes(std::string_view wcs_axes) {
    // Order and case of the setting do not matter: "zx" becomes "XZ". Repeated letters collapse
    // and other characters are dropped.
    const std::string upper = ascii_upper(wcs_axes);
    std::string axes;
    for (char letter : axis_letters) {
        if (upper.find(letter) != std::string::npos) axes += letter;
    }
    return axes;
}

// What the written value means on the control, as the section's comment says it.
std::string_view write_mode_comment(const WcsRegisterConfig& reg) {
    if (reg.write_method == "function") return "YAZMA KIPI: fonksiyon - olculen - nominal konumu yeni sifir olur";
    if (reg.write_mode == "set") {
        return "YAZMA KIPI: olduğu gibi yaz - yeni sifir = olculen + eski sifir - nominal, kaydin kendi koordinati";
    }
    return "YAZMA KIPI: duzelt - eski sifir + sapma, sapma = olculen - nominal";
}

struct TempClash {
    std::uint64_t first_temp, last_temp, first_result, last_result;
};

// The section's temporaries overlap the touch results of the program's points: writing them would
// corrupt measurements before they are written to the register.
std::optional<TempClash> temporaries_clash(const Machine& machine, std::size_t point_count, std::uint64_t first_temp) {
    if (point_count == 0) return std::nullopt;
    const std::uint64_t first_result = point_result_number(&machine, 0);
    // A point's results take three variables, hence the + 2. The range covers the points of the
    // whole program, not just the branch's own, so the results of other branches are protected
    // too.
    const std::uint64_t last_result = point_result_number(&machine, point_count - 1) + 2;
    const std::uint64_t last_temp = first_temp + last_temporary;
    // Ranges clash unless one ends before the other begins. Results 100 to 129 and temporaries 120
    // to 134 clash; temporaries from 130 on do not.
    if (first_temp > last_result || first_result > last_temp) return std::nullopt;
    return TempClash{first_temp, last_temp, first_result, last_result};
}

std::uint64_t first_temporary(const Machine& machine, std::size_t point_count, std::uint64_t section_count) {
    // On Fanuc each section uses the same fixed range.
    if (machine.control_unit == "fanuc") return machine.temp_var_start + 6;
    // Elsewhere each counted section moves on by 16. With var_base 100, 10 points and no section
    // so far, T is 100 + 30 + 0 + 40 = 170, and the next section starts at 186.
    return machine.var_base + 3 * static_cast<std::uint64_t>(point_count) + 16 * section_count + 40;
}

// The section of one branch; nothing (with a warning) when it cannot be written.
Result<void> write_branch_section(ProgramLines& lines, const std::vector<ProbePoint>& points, const PointGroup& branch,
                                  const Machine& machine, std::vector<std::string>& warnings,
                                  std::uint64_t& section_count) {
    // Warnings go with a successful return, so the rest of the program can still be written; only
    // a failing value or deviation returns an error. The checks run before the first line is
    // built.
    const std::string label = wcs_register_label(machine.control_unit, branch.wcs_register);
    const std::optional<WcsRegisterConfig> reg = find_wcs_register(machine, branch.wcs_register);
    if (!reg) {
        warnings.push_back(fmt::format("WCS yazımı atlandı: '{}' dalının {} kaydı makinede tanımlı değil (Makine "
                                       "Kütüphanesi → WCS adresleme).",
                                       branch.name, label));
        return {};
    }
    std::vector<std::size_t> touches;
    // Indices count over the whole plan, not the branch, since the result variables are numbered
    // by a point's place in the full list.
    for (std::size_t n = 0; n < points.size(); ++n) {
        if (points[n].branch_id == branch.id) touches.push_back(n);
    }
    // A branch not measured yet has nothing to write and nothing to warn about.
    if (touches.empty()) return {};
    const std::optional<WcsMethod> method = wcs_method(branch.wcs_method, touches.size());
    if (!method) {
        warnings.push_back(fmt::format("WCS yazımı atlandı: '{}' dalının WCS yöntemi '{}' tanınmıyor — dalın "
                                       "ölçümünü yeniden kurun ya da yöntemi seçin.",
                                       branch.name, branch.wcs_method));
        return {};
    }
    if (touches.size() < method->minimum_touches) {
        warnings.push_back(fmt::format("WCS yazımı atlandı: '{}' dalında {} dokunuş var, yöntem en az {} ister.",
                                       branch.name, touches.size(), method->minimum_touches));
        return {};
    }
    SectionWriter section(machine, points, touches, first_temporary(machine, points.size(), section_count));
    // An axis no touch probes along has no measured deviation: writing it would only copy the
    // programmed height or position into the register.
    const std::string measured = section.measured();
    // Splits the requested axes by whether a touch measures them. A vertical hole probed on its
    // walls with "XYZ" requested keeps X and Y, and Z ends in the warning.
    std::string axes, unmeasured_axes;
    for (char letter : requested_axes(branch.wcs_axes)) {
        (measured.find(letter) != std::string::npos ? axes : unmeasured_axes) += letter;
    }
    if (!unmeasured_axes.empty()) {
        warnings.push_back(fmt::format("WCS yazımı eksik: '{}' dalının hiçbir dokunuşu {} ekseninde ölçmüyor — bu "
                                       "eksen {} kaydına yazılmadı.",
                                       branch.name, unmeasured_axes, label));
    }
    // A second sieve: a measured axis can still lack an address in the register. What remains is
    // written, and the rest is reported further down.
    std::string written_axes, missing_axes;
    for (int a = 0; a < 3; ++a) {
        if (axes.find(axis_letters[a]) == std::string::npos) continue;
        (writes_axis(*reg, a) ? written_axes : missing_axes) += axis_letters[a];
    }
    if (written_axes.empty()) {
        warnings.push_back(fmt::format("WCS yazımı atlandı: '{}' dalı {} kaydına hiçbir eksen yazmıyor (eksenler '{}') "
                                       "— dalın eksenlerini (X, Y, Z) ve kaydın adreslerini Makine Kütüphanesi'nde "
                                       "denetleyin.",
                                       branch.name, label, branch.wcs_axes));
        return {};
    }
    const std::uint64_t first_temp = first_temporary(machine, points.size(), section_count);
    if (const std::optional<TempClash> clash = temporaries_clash(machine, points.size(), first_temp)) {
        warnings.push_back(fmt::format("WCS yazımı atlandı: '{}' dalının geçici değişkenleri {}–{} nokta sonuç "
                                       "değişkenleriyle ({}–{}) çakışıyor — Makine Kütüphanesi'nde geçici aralığı ya "
                                       "da kayıt başlangıç değişkenini kaydırın.",
                                       branch.name, nc_var(&machine, clash->first_temp),
                                       nc_var(&machine, clash->last_temp), nc_var(&machine, clash->first_result),
                                       nc_var(&machine, clash->last_result)));
        return {};
    }
    if (!missing_axes.empty()) {
        warnings.push_back(fmt::format("WCS yazımı eksik: '{}' dalının {} kaydında {} ekseni için adres yok — bu "
                                       "eksen yazılmadı.",
                                       branch.name, label, missing_axes));
    }

    section.comment(fmt::format("===== WCS: {} -> {} ({}) =====", branch.name, label, method->title));
    section.comment("PARCA SIFIRLAMA: olculen - nominal sapma sifir adreslerine yaziliyor");
    // The value lines must precede the deviation lines, which read those temporaries and may
    // overwrite them. Both calls need the same rule, or the subtraction would compare different
    // places.
    Result<std::array<std::string, 3>> values = section.values(method->rule, written_axes, branch.name);
    if (!values) return fail(values.error());
    // Set mode writes the register's whole value: the touches ran in this register, so the measured
    // zero in the register's own coordinates is the measured value plus what the register holds now.
    const bool writes_whole_value = reg->write_method != "function" && reg->write_mode == "set";
    // These addresses are read by the deviation lines, which all precede the register writes
    // below, so the old contents still stand when they are used.
    const std::array<std::string, 3> held{reg->x_addr, reg->y_addr, reg->z_addr};
    Result<std::array<std::string, 3>> deviations = section.deviations(
        *values, section.nominal(method->rule), written_axes, writes_whole_value ? &held : nullptr);
    if (!deviations) return fail(fmt::format("'{}' dalı (WCS): {}", branch.name, deviations.error()));
    section.comment(write_mode_comment(*reg));
    // A write function such as FN 25 writes the active preset: the register's row is activated
    // first, so the values land in the row the section names.
    if (!is_blank(reg->activate_cmd)) {
        const std::array<Placeholder, 1> preset{{{"{PRESET}", reg->preset_number}}};
        append_lines(section.lines(), filled_lines(reg->activate_cmd, preset));
    }
    for (int a = 0; a < 3; ++a) {
        if (written_axes.find(axis_letters[a]) == std::string::npos) continue;
        append_lines(section.lines(), axis_write_lines(machine, *reg, a, (*deviations)[a]));
    }
    // The register stays the active work offset for the rest of the program: selected again, its new
    // value is the one the following moves run in.
    if (const std::optional<std::vector<std::string>> select = wcs_register_selection(machine, *reg);
        select && is_blank(reg->activate_cmd)) {
        // A register with an activation command is left out, since that command already ran ahead
        // of the writes.
        append_lines(section.lines(), *select);
    }
    section.lines().emplace_back();
    append_lines(lines, section.lines());

    // Single-touch methods leave the count alone, so the next section reuses their variables; the
    // register lines above have read them by then. On Fanuc the count plays no part in the
    // numbering.
    const bool own_temporaries = branch.wcs_method != "point" && branch.wcs_method != "surface_z";
    if (machine.control_unit != "fanuc" && own_temporaries) ++section_count;
    return {};
}

} // namespace

Result<void> write_wcs_section(ProgramLines& lines, const std::vector<ProbePoint>& points,
                               const std::vector<PointGroup>& groups, const Machine* machine, std::uint64_t branch_id,
                               std::vector<std::string>& warnings, std::uint64_t& wcs_section_count) {
    // Without a machine there is no register to write, and an id that belongs to no WCS branch
    // gives no lines either; both count as success.
    if (!machine) return {};
    for (const PointGroup& branch : groups) {
        if (branch.purpose != "wcs" || branch.id != branch_id) continue;
        if (Result<void> ok = write_branch_section(lines, points, branch, *machine, warnings, wcs_section_count); !ok) {
            return ok;
        }
    }
    return {};
}

// Returns the lines that make the register active. A configured command goes first; without one, a
// G code is derived from the addresses, and nothing is returned when they do not match a known
// register row.
std::optional<std::vector<std::string>> wcs_register_selection(const Machine& machine, const WcsRegisterConfig& reg) {
    if (!is_blank(reg.activate_cmd)) {
        const std::array<Placeholder, 1> preset{{{"{PRESET}", reg.preset_number}}};
        return filled_lines(reg.activate_cmd, preset);
    }
    if (reg.write_method == "function") return std::nullopt;
    const std::string_view address = trim_white_space(reg.x_addr);
    switch (control_kind(machine.control_unit)) {
    case ControlKind::Fanuc: {
        if (!address.starts_with('#')) return std::nullopt;
        const std::optional<std::uint64_t> base = parse_unsigned_decimal(address.substr(1));
        if (!base) return std::nullopt;
        // The Y and Z addresses must follow X, or the G code would select another register's row.
        if (trim_white_space(reg.y_addr) != fmt::format("#{}", *base + 1) ||
            trim_white_space(reg.z_addr) != fmt::format("#{}", *base + 2)) {
            return std::nullopt;
        }
        // The rows are 20 variables apart, so 5221 gives G54, 5261 gives G54 + 40 / 20 = G56 and
        // 5321 gives G59. A number between two row starts is not the X of a row and falls through.
        if (*base >= 5221 && *base <= 5321 && (*base - 5221) % 20 == 0) {
            return std::vector<std::string>{fmt::format("G{}", 54 + (*base - 5221) / 20)};
        }
        for (const auto& [first, count] : {std::pair<std::uint64_t, std::uint64_t>{7001, 48}, {14001, 300}}) {
            // The upper bound is exclusive: 7001 + 20 * 47 = 7941 is the last start of the first
            // block and gives P48. In the second, 14041 gives 40 / 20 + 1 = P3.
            if (*base >= first && *base < first + 20 * count && (*base - first) % 20 == 0) {
                return std::vector<std::string>{fmt::format("G54.1 P{}", (*base - first) / 20 + 1)};
            }
        }
        return std::nullopt;
    }
    case ControlKind::Siemens: {
        constexpr std::string_view frame_prefix = "$P_UIFR[";
        if (!address.starts_with(frame_prefix)) return std::nullopt;
        const std::string_view rest = address.substr(frame_prefix.size());
        const std::optional<std::uint64_t> frame = parse_unsigned_decimal(rest.substr(0, rest.find(',')), 99);
        if (!frame || *frame == 0) return std::nullopt;
        // Y and Z have to name the same frame as X, or the G code would activate offsets that the
        // section does not write.
        for (const auto& [axis, addr] : {std::pair<char, const std::string*>{'Y', &reg.y_addr}, {'Z', &reg.z_addr}}) {
            if (trim_white_space(*addr) != fmt::format("$P_UIFR[{},{},TR]", *frame, axis)) return std::nullopt;
        }
        // Frame 2 becomes G55 and frame 4 G57. From 5 on the number is padded to two digits, so
        // frame 5 becomes G505 and frame 12 G512.
        return std::vector<std::string>{*frame <= 4 ? fmt::format("G{}", 53 + *frame) : fmt::format("G5{:02}", *frame)};
    }
    // No code is derived for this control, so a register here needs an activation command to be
    // selectable.
    case ControlKind::Heidenhain: return std::nullopt;
    }
    return std::nullopt;
}

// An empty result promises that the register exists and can be selected. wcs_register_mode_text
// and write_wcs_register_selection rely on it when they dereference their lookups unchecked.
std::optional<std::string> wcs_selection_problem(const Machine& machine, const PointGroup& branch) {
    const std::string label = wcs_register_label(machine.control_unit, branch.wcs_register);
    const std::optional<WcsRegisterConfig> reg = find_wcs_register(machine, branch.wcs_register);
    if (!reg) {
        return fmt::format("'{}' dalı (WCS): {} kaydı makinede tanımlı değil (Makine Kütüphanesi → WCS adresleme).",
                           branch.name, label);
    }
    if (wcs_register_selection(machine, *reg)) return std::nullopt;
    return fmt::format("'{}' dalı (WCS): {} kaydı programda seçilemiyor — dokunuşlar bu kaydın koordinatlarında "
                       "ölçülemez. Makine Kütüphanesi'nde kaydın etkinleştirme komutunu doldurun ya da kaydı bu "
                       "kontrolün adresleriyle değiştirin.",
                       branch.name, label);
}

const PointGroup* wcs_branch_starting_at(const std::vector<ProbePoint>& points, const std::vector<PointGroup>& groups,
                                         std::size_t i) {
    const std::optional<std::uint64_t> id = points[i].branch_id;
    // A branch starts wherever the previous point belongs to another one, so branch ids 4, 4, 7, 4
    // have starts at 0, 2 and 3. i must be a valid index.
    if (!id || (i > 0 && points[i - 1].branch_id == id)) return nullptr;
    for (const PointGroup& g : groups) {
        if (g.id == *id) return g.purpose == "wcs" ? &g : nullptr;
    }
    return nullptr;
}

std::string wcs_register_mode_text(const Machine& machine, const PointGroup& branch) {
    if (std::optional<std::string> problem = wcs_selection_problem(machine, branch)) return *problem;
    const std::optional<WcsRegisterConfig> reg = find_wcs_register(machine, branch.wcs_register);
    if (reg->write_method == "function") {
        return "Kayıt seçilip dokunuşlar onda ölçülür; yazma kipi: fonksiyon (ölçülen yer yeni sıfır olur).";
    }
    if (reg->write_mode == "set") {
        return "Kayıt seçilip dokunuşlar onda ölçülür; yazma kipi: olduğu gibi yaz (kaydın kendi koordinatında).";
    }
    return "Kayıt seçilip dokunuşlar onda ölçülür; yazma kipi: düzelt (eski sıfır + sapma).";
}

Result<void> write_wcs_register_selection(ProgramLines& lines, const Machine& machine, const PointGroup& branch) {
    if (std::optional<std::string> problem = wcs_selection_problem(machine, branch)) return fail(std::move(*problem));
    const std::optional<WcsRegisterConfig> reg = find_wcs_register(machine, branch.wcs_register);
    const std::optional<std::vector<std::string>> select = wcs_register_selection(machine, *reg);
    // The Z reference has to come before the selection, while the old work offset still applies.
    emit_z_reference(lines, &machine, "sifir kaydi degismeden once Z referans");
    lines.push_back(nc_comment(&machine, fmt::format("--- {} -> {}: dokunuslar bu sifir kaydinda ---", branch.name,
                                                     wcs_register_label(machine.control_unit, branch.wcs_register))));
    append_lines(lines, *select);
    return {};
}

std::optional<WcsRegisterConfig> find_wcs_register(const Machine& machine, std::string_view label) {
    // An entry of the machine's own table wins over the computed one below, so a G54.1 register
    // configured there keeps its addresses.
    for (const WcsRegisterConfig& reg : machine.wcs_registers) {
        if (reg.label == label) return reg;
    }
    constexpr std::string_view extended_prefix = "G54.1 P";
    if (machine.control_unit != "fanuc" || !label.starts_with(extended_prefix)) return std::nullopt;
    const std::optional<std::uint64_t> n =
        parse_unsigned_decimal(trim_white_space(label.substr(extended_prefix.size())), 300);
    if (!n || *n == 0) return std::nullopt;
    // P3 gives 14001 + 20 * 2 = 14041 for X, with Y and Z in the next two variables;
    // wcs_register_selection reverses this formula.
    const std::uint64_t base = 14001 + 20 * (*n - 1);
    WcsRegisterConfig reg = fanuc_wcs_register(label, base);
    reg.read_fn = fmt::format("#{} (ve #{}/#{}) — G54.1 P1..P300 bloğu", base, base + 1, base + 2);
    return reg;
}

// Unlike faces_axis, one touch can measure several axes: a normal of (0.6, 0, 0.8) gives X and Z,
// (0.1, 0, 0.995) just Z. A direction code names its one axis whatever the normal is.
std::string measured_axes(const std::vector<ProbePoint>& points, std::span<const std::size_t> touches) {
    // A share of a quarter (about 14°) or more of the normal moves the contact along that axis.
    constexpr float least_share = 0.25f;
    std::array<bool, 3> measured{};
    for (std::size_t n : touches) {
        const ProbePoint& p = points[n];
        switch (parse_dir_code(p.dir_mode)) {
        case 5:
        case 6: measured[0] = true; continue;
        case 3:
        case 4: measured[1] = true; continue;
        case 1:
        case 2: measured[2] = true; continue;
        default: break;
        }
        // Normalizing makes the quarter a share of the direction, whatever the stored length. A
        // zero normal stays zero and measures nothing.
        const Vec3 normal = normalized_or_zero(to_vec3(p.normal));
        measured[0] = measured[0] || std::fabs(normal.x) >= least_share;
        measured[1] = measured[1] || std::fabs(normal.y) >= least_share;
        measured[2] = measured[2] || std::fabs(normal.z) >= least_share;
    }
    std::string axes;
    for (int a = 0; a < 3; ++a) {
        if (measured[a]) axes += axis_letters[a];
    }
    return axes;
}

// Returns an index into points, not a position in touches. The first match in the given order
// wins, even when several touches face the axis.
std::size_t touch_for_axis(const std::vector<ProbePoint>& points, std::span<const std::size_t> touches, int axis,
                           std::size_t fallback) {
    for (std::size_t n : touches) {
        if (faces_axis(points[n], axis)) return n;
    }
    // The fallback is a position in touches and is cut back to the last one: 2 with two touches
    // gives the second. touches must not be empty, or size() - 1 would wrap around.
    return touches[std::min(fallback, touches.size() - 1)];
}
