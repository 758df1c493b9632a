/*
 * Writes the program lines that follow measured points: work-offset updates, distances between two
 * touches, and diameters of hole rings. The entry function at the end picks the section by branch
 * kind. Distances and diameters are computed on the control from the variables holding the touch
 * results, so the code here mainly chooses variable numbers that do not overlap and emits the
 * arithmetic. The counters and cached rings in the writer state carry over from one call to the
 * next, so the calls of one program must share that state. Unusable geometry is mostly skipped
 * with a warning; a number that cannot be written fails the program.
 */
#include "codegen/report_section.h"

#include "basics/number_text.h"
#include "codegen/block_numbers.h"
#include "codegen/deviation_blocks.h"
#include "codegen/siemens_snippets.h"
#include "codegen/three_point_circle.h"
#include "codegen/wcs_section.h"
#include "machine/nc_text.h"
#include "nc_lang/nc_template.h"
#include "nc_lang/nc_words.h"
#include "picking/pick_geometry.h"
#include "plan/path_geometry.h"
#include "plan/plan_lookup.h"
#include "plan/tilt_rotation.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// Without a machine the numbering starts at 100.
std::uint64_t var_base_of(const Machine* machine) { return machine ? machine->var_base : 100; }

// Work-offset branches whose sections take a block of 16 temporaries, and distance branches: both
// counted over the whole project, so every section finds its variables above all of them.
std::uint64_t wcs_blocks(const std::vector<PointGroup>& groups) {
    std::uint64_t count = 0;
    for (const PointGroup& g : groups) {
        // The methods "surface_z" and "point" take no block, so their branches must not be counted
        // here.
        if (g.purpose == "wcs" && g.wcs_method != "surface_z" && g.wcs_method != "point") ++count;
    }
    return count;
}
std::uint64_t distance_branches(const std::vector<PointGroup>& groups) {
    std::uint64_t count = 0;
    for (const PointGroup& g : groups) count += g.purpose == "distance" ? 1 : 0;
    return count;
}

std::string branch_failure_text(std::string_view branch_name, std::string_view text) {
    return fmt::format("'{}' dalı: {}", branch_name, text);
}

// --- Distances

struct DistanceEnds {
    std::size_t a = 0;  // plan indices
    std::size_t b = 0;
    std::string name_a;
    std::string name_b;
};

// A touch as the program and its report name it: "P#" and its number in the plan, never its id.
std::string touch_name(std::size_t plan_index) { return fmt::format("P#{}", plan_index + 1); }

// The name of a distance end given by a key: the touch's plan number when the key names a plan
// point, else the key as it stands (a feature's name).
std::string reference_name(const std::vector<ProbePoint>& points, const std::string& key) {
    const std::optional<std::size_t> index = point_index_for_output_key(points, key);
    return index ? touch_name(*index) : key;
}

// Finds the two touches of a distance. Ends named in the branch win, and both must then resolve to
// plan points. When neither is named, the first two points of the branch in plan order are taken.
// Naming only the second end gives nothing.
std::optional<DistanceEnds> resolve_distance_ends(const std::vector<ProbePoint>& points, const PointGroup& branch) {
    if (!branch.distance_a.empty()) {
        const std::optional<std::size_t> a = point_index_for_output_key(points, branch.distance_a);
        const std::optional<std::size_t> b = point_index_for_output_key(points, branch.distance_b);
        if (!a || !b) return std::nullopt;
        return DistanceEnds{*a, *b, touch_name(*a), touch_name(*b)};
    }
    if (!branch.distance_b.empty()) return std::nullopt;
    std::vector<std::size_t> own;
    for (std::size_t i = 0; i < points.size() && own.size() < 2; ++i) {
        if (points[i].branch_id == branch.id) own.push_back(i);
    }
    if (own.size() < 2) return std::nullopt;
    return DistanceEnds{own[0], own[1], touch_name(own[0]), touch_name(own[1])};
}

// Writes one distance branch per call. The lines are collected in a local list and appended only
// when the block is complete, so a failure or a skip leaves the program text as it was.
class DistanceSection {
public:
    DistanceSection(const std::vector<ProbePoint>& points, const std::vector<PointGroup>& groups,
                    const Machine* machine, WriterState& state)
        : points_(points), groups_(groups), machine_(machine), state_(state) {}

    Result<void> write(ProgramLines& lines, const PointGroup& branch) {
        ProgramLines out;
        // A value given in the branch takes precedence: it is written as a constant, with no
        // measured calculation and no report line.
        if (branch.distance_value) {
            if (Result<void> ok = nominal(out, branch); !ok) return ok;
        } else {
            const std::optional<DistanceEnds> ends = resolve_distance_ends(points_, branch);
            if (!ends) {
                state_.warnings.push_back(fmt::format(
                    "Mesafe atlandı: '{}' dalının iki noktası planda bulunamadı ('{}' / '{}') — dal ayarlarında "
                    "ölçülen iki noktayı seçin.",
                    branch.name, reference_name(points_, branch.distance_a), reference_name(points_, branch.distance_b)));
                // A skipped distance does not raise the count, so the next one written takes its
                // number and register.
                return {};
            }
            measured(out, *ends);
        }
        out.push_back("");
        append_lines(lines, out);
        // Raised only after the block is built, because the register choice and the report number
        // both read the old count.
        ++state_.distance_count;
        return {};
    }

private:
    std::string var(std::uint64_t n) const { return nc_var(machine_, n); }

    // Fanuc shares one register for every distance; the others give each distance its own.
    std::string register_word() const {
        // With base 100, 10 points, one work-offset block and no earlier distance, Heidenhain
        // temporaries start at 100+30+16+40=186 and the register is 192, just above the six used
        // for the calculation. Siemens needs no temporaries for it and takes 100+30+10=140. Later
        // distances add one each.
        const std::uint64_t k = state_.distance_count;
        switch (nc_dialect(machine_)) {
        case ControlKind::Fanuc: return var(temporaries() + 6);
        case ControlKind::Heidenhain: return var(temporaries() + 6 + k);
        case ControlKind::Siemens: return var(var_base_of(machine_) + 3 * points_.size() + 10 + k);
        }
        return {};
    }
    // First of the six variables the stepwise calculation overwrites. Three variables per plan
    // point and 16 per work-offset block are left free below it, except on Fanuc, which uses the
    // machine's own temporary range.
    std::uint64_t temporaries() const {
        if (nc_dialect(machine_) == ControlKind::Fanuc) return machine_->temp_var_start + 6;
        return var_base_of(machine_) + 3 * points_.size() + 16 * wcs_blocks(groups_) + 40;
    }

    Result<void> nominal(ProgramLines& out, const PointGroup& branch) const {
        BlockNumbers numbers(machine_);
        const std::string value = numbers.value(*branch.distance_value, "nominal mesafe");
        // The numbers object keeps its error until asked, so the outcome must be checked before
        // the value text is used.
        if (Result<void> ok = numbers.outcome(); !ok) return fail(branch_failure_text(branch.name, ok.error()));
        out.push_back(nc_comment(machine_, "===== MESAFE: bkz. dal ayarları ====="));
        out.push_back(nc_assign(machine_, register_word(), value) + "  " +
                      nc_comment(machine_, fmt::format("{} - {} mesafesi (nominal)",
                                                       reference_name(points_, branch.distance_a),
                                                       reference_name(points_, branch.distance_b))));
        return {};
    }

    // Emits the straight-line distance between two measured points, then the report lines. The
    // result is a root and so carries no sign, whichever end comes first.
    void measured(ProgramLines& out, const DistanceEnds& ends) const {
        const PointVars a = point_result_vars(machine_, ends.a);
        const PointVars b = point_result_vars(machine_, ends.b);
        const std::string reg = register_word();
        const std::string note = "  " + nc_comment(machine_, fmt::format("{} - {} mesafesi (olculdu)", ends.name_a,
                                                                          ends.name_b));
        out.push_back(nc_comment(machine_, "===== MESAFE (olculdu): bkz. dal ayarları ====="));
        const ControlKind control = nc_dialect(machine_);
        if (control == ControlKind::Siemens) {
            // Siemens takes the whole formula in one expression; the other two controls get it in
            // small steps below.
            out.push_back(fmt::format("{0}=SQRT(({1}-{2})*({1}-{2})+({3}-{4})*({3}-{4})+({5}-{6})*({5}-{6}))", reg,
                                      a.x, b.x, a.y, b.y, a.z, b.z) +
                          note);
        } else {
            const std::uint64_t t = temporaries();
            const std::array<std::pair<const std::string*, const std::string*>, 3> axes{
                {{&a.x, &b.x}, {&a.y, &b.y}, {&a.z, &b.z}}};
            // Each axis takes a pair: the difference, then its square. With t=186 the squares land
            // in 187, 189 and 191.
            for (std::uint64_t j = 0; j < 3; ++j) {
                const std::string d = var(t + 2 * j);
                out.push_back(nc_assign(machine_, d, *axes[j].first + "-" + *axes[j].second));
                out.push_back(nc_assign(machine_, var(t + 2 * j + 1), d + "*" + d));
            }
            // The X difference in t is no longer needed, so t becomes the sum. Differences of 3, 4
            // and 0 give 9+16=25, then 25+0=25, and the root 5.
            out.push_back(nc_assign(machine_, var(t), var(t + 1) + "+" + var(t + 3)));
            out.push_back(nc_assign(machine_, var(t), var(t) + "+" + var(t + 5)));
            const char* root = control == ControlKind::Fanuc ? "{}=SQRT[{}]" : "{} = SQRT {}";
            // The format is chosen at run time, so fmt needs the runtime wrapper to accept it.
            // Fanuc wants square brackets around the argument, Heidenhain none.
            out.push_back(fmt::format(fmt::runtime(root), reg, var(t)) + note);
        }
        // With reports off the calculation stays in the program and only the printing is left out.
        // Without a machine the built-in report line is used.
        if (machine_ && !machine_->reports_enabled) return;
        const std::string report_template =
            machine_ ? machine_->distance_report_line : std::string(siemens_text::distance_report_line);
        const std::array<Placeholder, 5> placeholders{{
            {"{REG}", reg},
            {"{A}", ends.name_a},
            {"{B}", ends.name_b},
            {"{NO}", std::to_string(state_.distance_count + 1)},
            {"{PATH}", report_file_name(machine_)},
        }};
        // Placeholders are filled before the text is split, so a template of several lines becomes
        // as many program lines.
        append_lines(out, split_nc_lines(fill_placeholders(report_template, placeholders)));
    }

    // The lists and the state are held by reference and must outlive this object; it is made for a
    // single call.
    const std::vector<ProbePoint>& points_;
    const std::vector<PointGroup>& groups_;
    const Machine* machine_;
    WriterState& state_;
};

// --- Diameters

bool continues_ring(const ProbePoint& a, const ProbePoint& b) {
    // Both points must carry a feature id: two ring points without one never join.
    return a.hole_ring && b.hole_ring && a.feature_id && b.feature_id && *a.feature_id == *b.feature_id;
}

std::string vector_text(Vec3 v) {
    return fmt::format("X{} Y{} Z{}", two_decimals_text(v.x), two_decimals_text(v.y), two_decimals_text(v.z));
}

// Writes the measured diameters of one branch's rings. Each ring passes a row of checks first, and
// one that fails them is skipped with a warning, or silently when it is just a lone plain point.
// Only the first three touches of a ring enter the calculation.
class DiameterReports {
public:
    DiameterReports(std::string_view frame_mode, const std::vector<ProbePoint>& points,
                    const std::vector<PointGroup>& groups, const Machine& machine, WriterState& state)
        : frame_mode_(frame_mode), points_(points), groups_(groups), machine_(machine), state_(state) {}

    Result<void> write(ProgramLines& lines, std::uint64_t branch_id) {
        if (!reported_branch(branch_id)) return {};
        // The rings of the whole plan are found once and kept in the writer state, so later
        // branches only search them. The points must therefore stay unchanged while that state is
        // in use.
        if (!state_.rings) state_.rings = PlanRings{ring_runs(points_), std::nullopt};
        const std::vector<RingRun>& runs = state_.rings->runs;
        // The binary search relies on the runs being sorted by branch; the loop below then walks
        // the neighbours with the same id.
        const auto first = std::lower_bound(runs.begin(), runs.end(), branch_id,
                                            [](const RingRun& run, std::uint64_t id) { return run.branch_id < id; });
        for (auto run = first; run != runs.end() && run->branch_id == branch_id; ++run) {
            if (Result<void> ok = write_ring(lines, run->start, run->end); !ok) return ok;
        }
        return {};
    }

private:
    // The runs whose first point names a branch, by branch and then in plan order.
    static std::vector<RingRun> ring_runs(const std::vector<ProbePoint>& points) {
        // A run is half open, from start up to but not including end. Ring points with features 7,
        // 7, 7, 8 give [0,3) and [3,4). A point that is no ring forms a run of one.
        std::vector<RingRun> runs;
        for (std::size_t start = 0, end = 0; start < points.size(); start = end) {
            end = start + 1;
            while (end < points.size() && continues_ring(points[end - 1], points[end])) ++end;
            // The first point alone decides the branch; a run is not split where the branch
            // changes.
            if (points[start].branch_id) runs.push_back({*points[start].branch_id, start, end});
        }
        // The sort must be stable, or rings of one branch would lose their plan order and be
        // numbered differently.
        std::stable_sort(runs.begin(), runs.end(),
                         [](const RingRun& a, const RingRun& b) { return a.branch_id < b.branch_id; });
        return runs;
    }

    // Reports need three switches together: the machine's own, the purpose "measure" and the
    // branch's report setting. Otherwise the branch is passed over without a warning.
    bool reported_branch(std::uint64_t branch_id) const {
        if (!machine_.reports_enabled) return false;
        const PointGroup* branch = first_branch(groups_, branch_id);
        return branch && branch->purpose == "measure" && branch->report_enabled;
    }

    void skip(std::string text) { state_.warnings.push_back(std::move(text)); }

    // Checks one run and writes its report. Returning success without lines means the ring was
    // skipped; an error from here ends the whole program.
    Result<void> write_ring(ProgramLines& lines, std::size_t start, std::size_t end) {
        const ProbePoint& first = points_[start];
        // Named by their numbers in the plan, as the program's comments and the report number them.
        const std::uint64_t first_id = start + 1, last_id = end;
        if (end - start < 3) {
            // A lone plain point is no ring; a ring point without enough neighbours is one left out.
            if (first.hole_ring && first.feature_id) {
                skip(fmt::format("CAP raporu atlandı: nokta #{}..#{} halkasında {} nokta var — çap için en az 3 "
                                 "dokunuş gerekir.",
                                 first_id, last_id, end - start));
            }
            return {};
        }
        const std::array<Vec3, 3> nominal{to_vec3(points_[start].pos), to_vec3(points_[start + 1].pos),
                                          to_vec3(points_[start + 2].pos)};
        // Three touches on one line or on top of each other define no circle, and the diameter
        // below needs its radius.
        const std::optional<PickCircle> circle = circle_through_points(nominal[0], nominal[1], nominal[2]);
        if (!circle) {
            skip(fmt::format("CAP raporu atlandı: nokta #{}..#{} halkasının ilk üç noktası bir çember tanımlamıyor "
                             "(bir doğru üzerinde ya da çakışık).",
                             first_id, last_id));
            return {};
        }
        const std::optional<TiltFrame> frame = point_tilt_frame(frame_mode_, first, groups_);
        // In "tcp" mode the touches are treated as untilted even when the point has a frame, so
        // the nominal positions stay in model coordinates and the ring must be level.
        const bool tilted = frame && frame_mode_ != "tcp";
        if (!in_working_plane(*circle, frame, tilted, start, first_id, last_id)) return {};

        std::array<CircleTouch, 3> touches;
        for (std::size_t j = 0; j < 3; ++j) {
            // The nominal position must be in the same coordinates as the stored results, or the
            // check below would judge a different triangle from the one the control computes with.
            touches[j] = {point_result_vars(&machine_, start + j), tilted ? in_frame(start + j) : nominal[j]};
        }
        const std::string ring_name = fmt::format("nokta #{}..#{} halkası", first_id, last_id);
        // This check runs before any line is written, so a triangle it rejects costs only this
        // report and not the program.
        if (Result<void> ok = check_circle_touches(touches, ring_name); !ok) {
            skip("CAP raporu atlandı: " + ok.error());
            return {};
        }
        return write_report(lines, touches, 2.0f * circle->radius, tilted, ring_name);
    }

    // The control computes the circle from two coordinates only, so a leaning ring would give a
    // wrong diameter. The ring's normal is compared with the frame axis when tilted, and with Z
    // otherwise.
    bool in_working_plane(const PickCircle& circle, const std::optional<TiltFrame>& frame, bool tilted,
                          std::size_t start, std::uint64_t first_id, std::uint64_t last_id) {
        if (tilted) {
            const Vec3 a = normalized_or_zero(frame->axis);
            const Vec3 p0 = to_vec3(points_[start].pos);
            const Vec3 n = normalized_or_zero(cross(to_vec3(points_[start + 1].pos) - p0, to_vec3(points_[start + 2].pos) - p0));
            // The absolute value is needed because the normal flips with the direction in which
            // the ring is touched. A cosine above 0.95 allows about 18 degrees of lean. A zero
            // vector gives 0 and is refused.
            if (std::fabs(dot(n, a)) > 0.95f) return true;
            skip(fmt::format("CAP raporu atlandı: nokta #{}..#{} halkası çalışma düzlemine paralel değil (halka normali "
                             "{}, çerçeve ekseni {}) — halkayı çerçeve eksenine dik kurun.",
                             first_id, last_id, vector_text(n), vector_text(a)));
            return false;
        }
        const Vec3 c = circle.normal;
        const float c_length = length(c);
        // The length is tested first to keep a zero or non-finite normal out of the division. A
        // ring leaning 30 degrees has a ratio of about 0.87 and is skipped.
        if (std::isfinite(c_length) && c_length > 0.0f && std::fabs(c.z) / c_length > 0.95f) return true;
        skip(fmt::format("CAP raporu atlandı: nokta #{}..#{} halkası eğik (normal {}) — makine üstü çevrel-merkez "
                         "hesabı yalnız YATAY halkada geçerli; halkayı eşit Z'ye alın ya da 5 eksenli dal kullanın.",
                         first_id, last_id, vector_text(c)));
        return false;
    }

    // A point's nominal position in the tilted plane the program measured it in: the coordinates
    // its results are stored in.
    Vec3 in_frame(std::size_t index) {
        // write() fills the rings before this can run, so the access is valid here.
        std::optional<std::vector<std::optional<PointTilt>>>& tilts = state_.rings->tilts;
        // Angles for the whole plan are worked out on first need and cached, since each touch of
        // each tilted ring asks for them. The list is indexed by plan index.
        if (!tilts) tilts = point_tilt_angles(frame_mode_, points_, groups_);
        const std::optional<PointTilt>& tilt = (*tilts)[index];
        const Vec3 p = to_vec3(points_[index].pos);
        // A point without a tilt keeps its model coordinates.
        return tilt ? tilt_transform_for_control(&machine_, p, tilt->pivot, tilt->angle_a, tilt->angle_b) : p;
    }

    // Emits the calculation on the control: circle centre from three touches, radius from the
    // first touch, doubled, then compared with the nominal. The count and the nominal list change
    // only at the end, so a failure leaves both untouched.
    Result<void> write_report(ProgramLines& lines, const std::array<CircleTouch, 3>& touches, float diameter,
                              bool tilted, std::string_view ring_name) {
        const std::uint64_t number = state_.diameter_count + 1;
        // Outside Fanuc each diameter has its own 20 variables above the distance registers. With
        // base 100, 10 points, one work-offset block and two distances the first starts at
        // 100+30+16+2+46=194, the second at 214. Fanuc reuses one range, so its values last only
        // until the next section that writes there.
        const std::uint64_t t = nc_dialect(&machine_) == ControlKind::Fanuc
                                    ? machine_.temp_var_start + 6
                                    : var_base_of(&machine_) + 3 * points_.size() + 16 * wcs_blocks(groups_) +
                                          distance_branches(groups_) + 46 + 20 * (number - 1);
        const auto v = [&](std::uint64_t offset) { return nc_var(&machine_, t + offset); };
        BlockNumbers numbers(&machine_);
        const std::string nominal = numbers.value(diameter, "nominal çap");
        if (Result<void> ok = numbers.outcome(); !ok) return ok;

        ProgramLines out;
        out.push_back(nc_comment(&machine_, fmt::format("===== CAP {}: nominal {} - ilk 3 dokunustan olculen cap + fark =====",
                                                        number, nominal)));
        if (tilted) out.push_back(nc_comment(&machine_, "cap yerel calisma duzleminde hesaplanir (arsivler yerel koordinatta)"));
        // Must come before the lines below, which read the centre variables it fills.
        const Result<CircleCentreVars> centre = write_three_point_circle(out, &machine_, touches, t, ring_name);
        if (!centre) return fail(centre.error());
        const PointVars& first = touches[0].vars;
        // Offset 14 collects the squared radius and 15 is a helper for Y. With the centre at 0,0
        // and a first touch at 3,4 they hold 9 and 16, the sum is 25 and the root 5.
        out.push_back(nc_assign(&machine_, v(14), first.x + "-" + centre->x));
        out.push_back(nc_assign(&machine_, v(14), v(14) + "*" + v(14)));
        out.push_back(nc_assign(&machine_, v(15), first.y + "-" + centre->y));
        out.push_back(nc_assign(&machine_, v(15), v(15) + "*" + v(15)));
        out.push_back(nc_assign(&machine_, v(14), v(14) + "+" + v(15)));
        switch (nc_dialect(&machine_)) {
        case ControlKind::Heidenhain: out.push_back(fmt::format("{} = SQRT {}", v(16), v(14))); break;
        case ControlKind::Fanuc: out.push_back(fmt::format("{}=SQRT[{}]", v(16), v(14))); break;
        case ControlKind::Siemens: out.push_back(fmt::format("{}=SQRT({})", v(16), v(14))); break;
        }
        // The radius in 16 becomes the measured diameter, 10 in that example.
        out.push_back(nc_assign(&machine_, v(16), v(16) + "*2"));
        // The nominal also goes into a variable, so a template can name it as a number with {NOM}
        // or as a variable with {NOMV}.
        out.push_back(nc_assign(&machine_, v(17), nominal));
        // Measured minus nominal: a hole that is too large gives a positive difference, such as
        // 10-9.9=0.1.
        out.push_back(nc_assign(&machine_, v(18), v(16) + "-" + v(17)));
        const std::array<Placeholder, 6> placeholders{{
            {"{NO}", std::to_string(number)},
            {"{NOM}", nominal},
            {"{NOMV}", v(17)},
            {"{REG}", v(16)},
            {"{DIFF}", v(18)},
            {"{PATH}", report_file_name(&machine_)},
        }};
        append_lines(out, split_nc_lines(fill_placeholders(machine_.diameter_report_line, placeholders)));
        out.push_back("");
        append_lines(lines, out);
        // Count and nominal list grow together, one entry for each report written.
        state_.diameter_count = number;
        state_.diameter_nominals.push_back(diameter);
        return {};
    }

    std::string_view frame_mode_;
    const std::vector<ProbePoint>& points_;
    const std::vector<PointGroup>& groups_;
    const Machine& machine_;
    WriterState& state_;
};

} // namespace

// Routes one branch to its section. Errors are passed on unchanged and leave the rest of the
// branch unwritten.
Result<void> write_report_section(ProgramLines& lines, std::string_view frame_mode, const std::vector<ProbePoint>& points,
                                  const std::vector<PointGroup>& groups, const Machine* machine, WriterState& state,
                                  PlanBranchKind kind, std::uint64_t branch_id) {
    switch (kind) {
    case PlanBranchKind::UpdateWcs:
        return write_wcs_section(lines, points, groups, machine, branch_id, state.warnings, state.wcs_count);
    case PlanBranchKind::Distance: {
        DistanceSection section(points, groups, machine, state);
        for (const PointGroup& g : groups) {
            // The purpose is checked as well as the id, so a branch of another purpose with this
            // id writes no distance.
            if (g.purpose != "distance" || g.id != branch_id) continue;
            if (Result<void> ok = section.write(lines, g); !ok) return ok;
        }
        return {};
    }
    case PlanBranchKind::Report:
        // Diameters have no built-in template: without a machine, or with a blank template,
        // nothing is written and no ring is checked, so no skip warnings appear either.
        if (!machine || is_blank(machine->diameter_report_line)) return {};
        return DiameterReports(frame_mode, points, groups, *machine, state).write(lines, branch_id);
    }
    return {};
}
