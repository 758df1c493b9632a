/*
 * Turns the plan into the tree's rows and texts and keeps them between calls. items_of walks
 * branch_order, finds each entry's record by kind and id, collects the points it owns and lets a
 * describe function fill in icon, title and detail; unowned_rows picks up points without a known
 * owner. The free functions build afresh on each call, while TreeRowsCache::rows builds again only
 * when its recorded inputs no longer match. Rows hold indices into state.points, so they fit only
 * the plan they were built from.
 */
#include "plan_ops/tree_rows.h"

#include "app/app_state.h"
#include "picking/cursor_rays.h"
#include "plan/plan_lookup.h"
#include "plan/plan_revision.h"
#include "plan/point_numbers.h"
#include "plan/wcs_branch_rules.h"
#include "plan/wcs_method_choice.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

namespace {

// The rows named as the program and the report number their points.
std::vector<PointRow> labelled(const PointNumbers& numbers, std::vector<PointRow> rows) {
    // The numbering comes from the caller, so one numbering can serve many row lists.
    for (PointRow& row : rows) row.label = point_number_text(numbers, row.id);
    return rows;
}

// The caller asks once per list whether a work origin is set and passes the answer as `shifted`.
// The label stays empty until labelled fills it.
PointRow row_of(const AppStateRes& state, std::size_t index, bool shifted) {
    const ProbePoint& p = state.points[index];
    const Vec3 pos = to_vec3(p.pos);
    return PointRow{index, p.id, shifted ? model_to_wcs(state, pos) : pos, p.dir_mode, {}};
}

// The first of several equal ids wins. The pointer leads into the vector and is good only while
// that vector is unchanged; null means no such id.
template <typename Item>
const Item* first_item(const std::vector<Item>& items, std::uint64_t id) {
    for (const Item& item : items) {
        if (item.id == id) return &item;
    }
    return nullptr;
}

// Feature id → name of the branch its points are measured in; a later point wins.
std::map<std::uint64_t, std::string> owner_names(const AppStateRes& state) {
    std::map<std::uint64_t, std::string> owners;
    for (const ProbePoint& p : state.points) {
        if (!p.feature_id || !p.branch_id) continue;
        // A point whose branch is not in the plan leaves an earlier name standing. A feature with
        // points in branch A and then in branch B ends up with B.
        if (const PointGroup* branch = first_branch(state.groups, *p.branch_id)) owners[*p.feature_id] = branch->name;
    }
    return owners;
}

// Titles are joined from optional pieces, so a missing last piece leaves a separator hanging: "G54
// · " becomes "G54". The size counts bytes, four here because the dot takes two in UTF-8, and that
// is the unit erase needs.
std::string strip_trailing_separators(std::string text) {
    constexpr std::string_view separator = " · ";
    while (text.ends_with(separator)) text.erase(text.size() - separator.size());
    return text;
}

void describe_branch(const PointGroup& g, TreeItem& item, bool active) {
    item.icon = g.purpose == "wcs" ? 17 : g.purpose == "distance" ? 8 : 13;
    // A "wcs" branch with axis mode "5" gives register and "5 eksen"; a branch with neither gets
    // an empty title and is told by its name.
    item.title = strip_trailing_separators(fmt::format("{}{}", g.purpose == "wcs" ? fmt::format("{} · ", g.wcs_register) : "",
                                                       g.axis_mode == "5" ? "5 eksen" : ""));
    // A work-offset branch names its register and axes from the start, before it is measured, and its
    // method once it is known: measured, or chosen by the user.
    std::string wcs_part;
    if (g.purpose == "wcs") {
        wcs_part = item.rows.empty() && !is_chosen_wcs_method(g.wcs_method)
                       ? fmt::format("WCS {} · {} · ", g.wcs_register, g.wcs_axes)
                       : fmt::format("WCS {} · {} · {} · ", g.wcs_register, wcs_method_label(g.wcs_method), g.wcs_axes);
    }
    item.detail = fmt::format("{}{}{}{} nokta", g.measure_off ? "ölçülmüyor · " : "", active ? "▪ aktif · " : "", wcs_part,
                              item.rows.size());
    item.measure_off = g.measure_off;
    item.is_active = active;
    // The describe functions set a different number each, 1 to 6. Icons cannot stand in for it,
    // since cylinder and sphere share one.
    item.selection_kind = 6;
}

void describe_circle(const CircleFeature& c, TreeItem& item, const std::string& owner) {
    const float diameter = 2.0f * c.radius;
    item.icon = c.is_inner ? 3 : 4;
    item.title = fmt::format("Ø{:.2f}{}", diameter, owner);
    const std::string depth = c.depth_from_edge ? fmt::format(" (ağızdan {:.1f})", *c.depth_from_edge) : "";
    // The threshold hides a zero allowance and float noise around it; 0.1 shows as " · pay +0.10".
    const std::string allowance = std::abs(c.allowance) > 0.000001f ? fmt::format(" · pay {:+.2f}", c.allowance) : "";
    const std::string step = c.angle_step ? fmt::format(" · {:.0f}° artış", *c.angle_step) : "";
    // The optional pieces bring their own separators, so unset ones vanish without a gap. An inner
    // circle of radius 5 at Z −2, depth 3, with four rows reads "Ø10.00mm delik · Z -2.00 (ağızdan
    // 3.0) · 4 nokta".
    item.detail = fmt::format("Ø{:.2f}mm {} · Z {:.2f}{}{}{} · {} nokta", diameter, c.is_inner ? "delik" : "pim",
                              c.center[2], depth, allowance, step, item.rows.size());
    item.selection_kind = 1;
}

void describe_cylinder(const CylinderFeature& c, TreeItem& item, const std::string& owner) {
    const float diameter = 2.0f * c.radius;
    item.icon = 7;
    item.title = fmt::format("Ø{:.2f}{}", diameter, owner);
    // Shown only when a sweep is recorded: 90 gives " · yay 90°".
    const std::string sweep = c.sweep_deg ? fmt::format(" · yay {:.0f}°", *c.sweep_deg) : "";
    item.detail = fmt::format("Ø{:.2f}mm {}{} · {} nokta", diameter, c.is_inner ? "delik" : "pim", sweep, item.rows.size());
    item.selection_kind = 2;
}

void describe_sphere(const SphereFeature& s, TreeItem& item, const std::string& owner) {
    item.icon = 7;
    item.title = fmt::format("küre Ø{:.2f}{}", 2.0f * s.radius, owner);
    item.detail = fmt::format("Ø{:.2f}mm · {} nokta", 2.0f * s.radius, item.rows.size());
    item.selection_kind = 3;
}

void describe_plane(TreeItem& item, const std::string& owner) {
    item.icon = 1;
    item.title = fmt::format("düzlem{}", owner);
    item.detail = fmt::format("{} nokta", item.rows.size());
    item.selection_kind = 4;
}

void describe_width(const WidthFeature& w, TreeItem& item, const std::string& owner) {
    std::string axis;
    // The axis is a character code, 88 being "X". From 0x80 up a single byte would not be valid
    // UTF-8, so a question mark stands in.
    if (w.axis < 0x80) axis.push_back(static_cast<char>(w.axis));
    else axis = "?";
    item.icon = 5;
    item.title = fmt::format("{} {:.2f}{}", axis, w.size, owner);
    item.detail = fmt::format("{} genişlik {:.2f}mm {} · Z {:.2f} · {} nokta", axis, w.size, w.is_inner ? "(iç)" : "(dış)",
                              w.center[2], item.rows.size());
    item.selection_kind = 5;
}

// Every id a point may be owned by: branches and features.
std::set<std::uint64_t> owner_ids(const AppStateRes& state) {
    std::set<std::uint64_t> ids;
    const auto add = [&](const auto& items) {
        for (const auto& item : items) ids.insert(item.id);
    };
    // A new feature list has to be added here as well, or the points it owns would turn up among
    // the free rows.
    add(state.groups);
    add(state.circles);
    add(state.widths);
    add(state.cylinders);
    add(state.spheres);
    add(state.planes);
    return ids;
}

std::vector<PointRow> owned_rows(const AppStateRes& state, std::uint64_t owner, const PointNumbers& numbers) {
    const bool shifted = wcs_origin_set(state);
    std::vector<PointRow> rows;
    for (std::size_t i = 0; i < state.points.size(); ++i) {
        // Ownership goes by feature_id alone: a branch lists the points that carry the branch's
        // own id there, not those merely measured in it through branch_id. A point without an
        // owner matches nothing.
        if (state.points[i].feature_id == owner) rows.push_back(row_of(state, i, shifted));
    }
    return labelled(numbers, std::move(rows));
}

std::vector<PointRow> unowned_rows(const AppStateRes& state, const PointNumbers& numbers) {
    const bool shifted = wcs_origin_set(state);
    const std::set<std::uint64_t> owners = owner_ids(state);
    std::vector<PointRow> rows;
    for (std::size_t i = 0; i < state.points.size(); ++i) {
        const std::optional<std::uint64_t>& owner = state.points[i].feature_id;
        // An owner id found in no list counts as no owner, so a point that outlived its feature
        // still gets a row.
        if (!owner || owners.count(*owner) == 0) rows.push_back(row_of(state, i, shifted));
    }
    return labelled(numbers, std::move(rows));
}

std::vector<TreeItem> items_of(const AppStateRes& state, const PointNumbers& numbers) {
    // Hides the public function of the same name, which would work out the numbering again for
    // each item.
    const auto collect_point_rows = [&](const AppStateRes& s, std::uint64_t owner) { return owned_rows(s, owner, numbers); };
    const std::map<std::uint64_t, std::string> owners = owner_names(state);
    // On an empty order, size() − 1 would wrap round to the largest size_t.
    const std::size_t last = state.branch_order.empty() ? 0 : state.branch_order.size() - 1;
    std::vector<TreeItem> items;
    for (std::size_t position = 0; position < state.branch_order.size(); ++position) {
        const auto [kind, id] = state.branch_order[position];
        TreeItem item;
        item.id = id;
        // Positions count entries of branch_order, not items shown. If the middle one of three has
        // no record, the items carry 0 and 2, with 2 as the last.
        item.position = position;
        item.last_position = last;
        // The owning branch's name stands apart from the title: a typed name is never translated.
        const std::string owner;
        if (const auto named = owners.find(id); named != owners.end()) item.owner = named->second;
        bool found = true;
        // Notes whether the record exists, takes its name and hands the same pointer back for the
        // case to test. A null record leaves `found` false, and the entry is dropped at the end of
        // the loop.
        const auto take_name = [&](const auto* record) {
            found = record != nullptr;
            if (found) item.name = record->name;
            return record;
        };
        switch (kind) {
        case U'o':
            if (const auto* c = take_name(first_item(state.circles, id))) {
                // Rows come before the describe call, which counts them for its text; the same
                // order holds in the cases below.
                item.rows = collect_point_rows(state, id);
                describe_circle(*c, item, owner);
            }
            break;
        case U'c':
            if (const auto* c = take_name(first_item(state.cylinders, id))) {
                item.rows = collect_point_rows(state, id);
                describe_cylinder(*c, item, owner);
            }
            break;
        case U's':
            if (const auto* s = take_name(first_item(state.spheres, id))) {
                item.rows = collect_point_rows(state, id);
                describe_sphere(*s, item, owner);
            }
            break;
        case U'p':
            if (take_name(first_item(state.planes, id))) {
                item.rows = collect_point_rows(state, id);
                describe_plane(item, owner);
            }
            break;
        case U'w':
            if (const auto* w = take_name(first_item(state.widths, id))) {
                item.rows = collect_point_rows(state, id);
                describe_width(*w, item, owner);
            }
            break;
        // Any kind without a case of its own is looked up as a branch.
        default:
            if (const PointGroup* g = take_name(first_branch(state.groups, id))) {
                item.rows = collect_point_rows(state, id);
                describe_branch(*g, item, state.active_group == id);
            }
            break;
        }
        // Whatever the default case handled is stored as U'g'. A new feature kind needs an entry
        // here as well as a case above, or its items would pass for branches.
        item.kind = kind == U'o' || kind == U'c' || kind == U's' || kind == U'p' || kind == U'w' ? kind : U'g';
        if (found) items.push_back(std::move(item));
    }
    return items;
}

}  // namespace

// Numbers the whole plan on each call; TreeRowsCache::rows shares one numbering between both of
// its lists.
std::vector<PointRow> collect_point_rows(const AppStateRes& state, std::uint64_t owner) {
    return owned_rows(state, owner, plan_point_numbers(state));
}

std::vector<PointRow> free_point_rows(const AppStateRes& state) { return unowned_rows(state, plan_point_numbers(state)); }

std::vector<TreeItem> tree_items(const AppStateRes& state) { return items_of(state, plan_point_numbers(state)); }

// The plan's lists the rows were worked out from, kept to be compared while the revision checks are on.
struct TreeRowsPlanLists;

// What the rows were worked out from: the plan by its revision, the view fields beside it. The
// plan's lists themselves are kept only while the revision checks are on, to be compared.
struct TreeRowsCache::Inputs {
    std::uint64_t revision = 0;
    bool show_operations_panel = false;
    std::optional<std::uint64_t> active_group;
    // Rows can show positions in work coordinates, so a moved or turned origin has to make them
    // stale.
    Float3 wcs_origin{};
    std::array<float, 3> wcs_rotation{};
    bool wcs_zero_set = false;
    std::unique_ptr<TreeRowsPlanLists> lists;

    // Defined further down, where TreeRowsPlanLists is complete, as make_unique needs.
    explicit Inputs(const AppStateRes& s);
    // Floats are compared exactly, so the smallest change counts. A NaN angle never equals itself
    // and would force a build on each call.
    [[nodiscard]] bool same_as(const AppStateRes& s) const {
        return revision == plan_revision(s) && show_operations_panel == s.show_operations_panel &&
               active_group == s.active_group && wcs_zero_set == s.wcs_zero_set && wcs_origin == s.wcs_origin &&
               wcs_rotation == std::array<float, 3>{s.wcs_rx, s.wcs_ry, s.wcs_rz};
    }
};

// Full copies, costly on a large plan. A list added here must also go into the constructor and
// same_as, or its changes pass unnoticed.
struct TreeRowsPlanLists {
    std::vector<ProbePoint> points;
    std::vector<PointGroup> groups;
    std::vector<CircleFeature> circles;
    std::vector<WidthFeature> widths;
    std::vector<CylinderFeature> cylinders;
    std::vector<SphereFeature> spheres;
    std::vector<PlaneFeature> planes;
    std::vector<BranchOrderEntry> branch_order;
    OperationTree operations;

    explicit TreeRowsPlanLists(const AppStateRes& s)
        : points(s.points), groups(s.groups), circles(s.circles), widths(s.widths), cylinders(s.cylinders),
          spheres(s.spheres), planes(s.planes), branch_order(s.branch_order), operations(s.operations) {}

    [[nodiscard]] bool same_as(const AppStateRes& s) const {
        return branch_order == s.branch_order && groups == s.groups && circles == s.circles && widths == s.widths &&
               cylinders == s.cylinders && spheres == s.spheres && planes == s.planes && points == s.points &&
               operations == s.operations;
    }
};

// With the checks off `lists` stays null, which rows() reads as nothing to compare.
TreeRowsCache::Inputs::Inputs(const AppStateRes& s)
    : revision(plan_revision(s)), show_operations_panel(s.show_operations_panel), active_group(s.active_group),
      wcs_origin(s.wcs_origin), wcs_rotation{s.wcs_rx, s.wcs_ry, s.wcs_rz}, wcs_zero_set(s.wcs_zero_set),
      lists(plan_revision_checks() ? std::make_unique<TreeRowsPlanLists>(s) : nullptr) {}

TreeRowsCache::TreeRowsCache() = default;
// Inputs is complete only in this file, and destroying the held object needs the complete type.
TreeRowsCache::~TreeRowsCache() = default;

// A matching revision is enough while the checks are off; with kept lists the plan must match them
// too. The returned reference is to the cache's own rows, whose content the next build replaces.
const TreeRows& TreeRowsCache::rows(const AppStateRes& state) {
    if (inputs_ && inputs_->same_as(state)) {
        if (!inputs_->lists) {
            if (!plan_revision_checks()) return rows_;
            // The checks were switched on since: worked out again, to keep the lists to compare.
        } else if (inputs_->lists->same_as(state)) {
            return rows_;
        } else {
            // The lists differ although the revision stood still, so some change was not noted. It
            // is counted, and the rows are built again below instead of being returned stale.
            count_stale_plan_read("plan tree rows");
        }
    }
    const PointNumbers numbers = plan_point_numbers(state);
    rows_ = TreeRows{items_of(state, numbers), unowned_rows(state, numbers)};
    // Recorded from the same state as the rows; otherwise the next call would compare against
    // older inputs.
    inputs_ = std::make_unique<Inputs>(state);
    builds_ += 1;
    return rows_;
}

std::string point_coordinate_text(Vec3 shown) {
    // Values that would round to zero become plain zero, so −0.004 shows as "0.00" and not
    // "-0.00".
    const auto value = [](float v) { return std::abs(v) < 0.005f ? 0.0f : v; };
    return fmt::format("{:.2f}  {:.2f}  {:.2f}", value(shown.x), value(shown.y), value(shown.z));
}

// Only "normal" has a display word; other modes appear as stored.
std::string point_direction_label(const std::string& dir_mode) { return dir_mode == "normal" ? "Oto" : dir_mode; }

BranchStatus branch_generation_status(const std::string& branch_name, const std::optional<std::string>& generation_error,
                                      const std::vector<std::string>& writer_warnings) {
    // The quotes keep a name from matching inside a longer one: 'A1' is not found in a message
    // about 'A10'.
    const std::string needle = "'" + branch_name + "'";
    // An error naming the branch goes before any warning, and among the warnings the first match
    // is taken. A message that does not quote the name leaves the status at its default.
    if (generation_error && generation_error->find(needle) != std::string::npos) return {2, generation_error};
    for (const std::string& warning : writer_warnings) {
        if (warning.find(needle) != std::string::npos) return {1, warning};
    }
    return {};
}
