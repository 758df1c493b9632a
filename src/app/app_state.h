// The one application-state resource: all program data lives here for the whole run, and systems
// borrow it for one run each.
#pragma once
#include "app/free_viewport.h"
#include "app/log_entry.h"
#include "basics/vec3.h"
#include "codegen/generated_program.h"
#include "codegen/pre_generation_message.h"
#include "dxf/dxf_drawing.h"
#include "feature_fit/surface_fit.h"
#include "library/probe_library.h"
#include "loader/loaded_mesh.h"
#include "machine/machine.h"
#include "picking/pick_records.h"
#include "plan/plan_revision_keys.h"
#include "pointcloud/point_cloud.h"
#include "project/saved_project.h"
#include "results/result_records.h"

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A model being opened while its import worker runs (ui/file_commands.h).
struct ModelOpening;

// The plan item the user selected.
struct Selection {
    std::uint8_t kind = 0;  // 0 point, 1 circle, 2 cylinder, 3 sphere, 4 plane, 5 width, 6 branch
    std::uint64_t id = 0;
    bool operator==(const Selection&) const = default;
};

// A plan entry named by its kind letter ('g' branch, 'o' circle, 'w' width, 'c' cylinder,
// 's' sphere, 'p' plane) and id.
struct PlanEntryRef {
    char32_t kind = U'g';
    std::uint64_t id = 0;
    bool operator==(const PlanEntryRef&) const = default;
};

// A change drawn out over several frames (a drag on a value): its one undo step was taken while
// undo_revision had this value.
struct OpenEdit {
    std::string key;
    std::uint64_t undo_revision = 0;
    bool operator==(const OpenEdit&) const = default;
};

// The viewport tool mode.
enum class PickMode : std::uint8_t {
    Orbit = 0, Point = 1, Line = 2, CircleInner = 3, CircleOuter = 4, Width = 5, Grid = 6,
    AutoDetect = 7, Frame = 8, Distance = 9, EditPath = 10,
};

// A running animated turn of the camera's yaw and pitch (degrees); progress runs from 0 to 1.
struct CameraTransition {
    float from_yaw = 0.0f;
    float from_pitch = 0.0f;
    float to_yaw = 0.0f;
    float to_pitch = 0.0f;
    float progress = 0.0f;
    bool operator==(const CameraTransition&) const = default;
};

struct AppStateRes {
    // The active machine, when the index lies inside the library.
    [[nodiscard]] const Machine* active_machine_record() const {
        return active_machine && *active_machine < machines.size() ? &machines[*active_machine] : nullptr;
    }

    // --- The project: exactly the fields of a snapshot (SavedProject) and of the project file
    std::optional<std::filesystem::path> model_path;
    std::string model_name;
    std::vector<ProbePoint> points;
    std::vector<CircleFeature> circles;
    std::vector<WidthFeature> widths;
    std::vector<CylinderFeature> cylinders;
    std::vector<SphereFeature> spheres;
    std::vector<PlaneFeature> planes;
    std::uint64_t next_id = 0;
    std::uint64_t next_feature_id = 0;
    AppParams params;
    Float3 wcs_origin{};
    float wcs_rx = 0.0f;
    float wcs_ry = 0.0f;
    float wcs_rz = 0.0f;
    std::vector<PointGroup> groups;
    std::optional<std::string> saved_code;
    std::vector<MeasurementRun> run_history;
    std::vector<FeatureTol> feature_tols;
    std::optional<std::uint64_t> saved_code_digest;
    std::optional<std::uint64_t> model_digest;
    OperationTree operations;
    std::vector<BranchOrderEntry> branch_order;
    std::optional<std::uint64_t> active_group;
    bool wcs_zero_set = false;  // a work-offset zero is set (at wcs_origin, which may be 0, 0, 0)

    // --- Change detection
    PlanRevisionKeys plan_keys;  // the plan's revision and what the frame worked out for it (plan/plan_revision.h)
    std::optional<std::uint64_t> saved_project_digest;
    std::optional<std::uint64_t> generated_plan_digest;
    std::uint32_t point_revision = 0;  // wrapping
    std::array<std::uint64_t, 5> operation_sync_counts{};
    bool params_changed = false;
    std::uint32_t cloud_revision = 0;  // wrapping

    // --- Model and reference data
    std::optional<LoadedMesh> mesh;
    std::uint64_t model_load_count = 0;  // raised with every model put in place: a scene change key
    std::optional<PointCloud> point_cloud;
    bool cloud_visible = false;
    std::optional<DxfDrawing> dxf_drawing;
    bool dxf_visible = false;
    Vec3 dxf_offset;
    std::optional<std::filesystem::path> project_path;

    // --- Selection and tool mode
    std::optional<Selection> selection;
    PickMode pick_mode = PickMode::Orbit;
    std::uint8_t new_point_dir = 0;  // 0 automatic, 1..6 direction codes
    bool show_coordinates = false;   // the coordinate tool: hover_point is kept while set

    // --- Hover: what lies under the pointer and what the last click on the model chose
    std::optional<SurfaceInfo> hovered_face;
    std::optional<SurfaceInfo> selected_face;        // chosen by the last ORBIT click on the model
    std::optional<Vec3> last_face_normal;            // normal of the last clicked surface
    std::optional<Vec3> hover_point;                 // mm, in WCS coordinates when wcs_origin ≠ 0
    std::optional<FitPrimitive> hover_fit;           // recognised under the pointer in OTO-TANI
    std::optional<std::uint32_t> hover_fit_triangle; // the triangle hover_fit was computed for
    std::vector<std::uint32_t> hover_fit_surface;    // ascending: the triangles hover_fit holds for
    std::optional<std::uint32_t> rested_triangle;    // the model triangle the pointer was last over ("Dik bak")

    // --- Generated code
    std::optional<std::string> generated_code;
    std::optional<std::string> shown_code;
    std::optional<GeneratedProgram> generated_program;
    std::vector<PreGenerationMessage> generation_messages;
    std::vector<std::uint64_t> collision_point_ids;  // ascending after a generation
    // 1-based program lines whose own moves (header, footer, between points) ran into the part in
    // the last generation's path check; the collision confirmation lists them.
    std::vector<std::uint64_t> program_collision_lines;
    // Points whose path collided while the simulation played, in the order found. Kept apart from
    // the generator's list, so resetting or preparing the simulation never hides its findings.
    std::vector<std::uint64_t> sim_collision_point_ids;

    // --- Undo and redo: snapshots, oldest first
    std::vector<SavedProject> undo_stack;
    std::vector<SavedProject> redo_stack;
    // What the newest push set aside: the redo stack it emptied and the oldest undo snapshots it
    // dropped at the limit, so that a change refused after its push leaves both stacks as they were.
    std::vector<SavedProject> redo_before_push;
    std::vector<SavedProject> undo_dropped_by_push;
    std::vector<std::optional<MeasurementRun>> undo_shown_dropped_by_push;
    std::vector<std::optional<MeasurementRun>> redo_shown_before_push;
    // The run the results showed when each snapshot was taken, beside the two stacks, so that undo
    // of an import shows again what was shown before it.
    std::vector<std::optional<MeasurementRun>> undo_shown_results;
    std::vector<std::optional<MeasurementRun>> redo_shown_results;
    std::uint64_t undo_revision = 0;  // raised by every push, undo, redo and roll-back
    std::optional<OpenEdit> open_edit;

    // --- Measurement results (never saved)
    std::optional<MeasurementRun> current_results;  // the run the results side shows
    // Why the last report import failed (Turkish), shown in the results window until the next one.
    std::optional<std::string> results_import_failure;
    bool show_result_colors = false;
    std::optional<BestFitResult> best_fit;          // dropped by every import and clear
    std::optional<BestFitMode> best_fit_mode;       // mode of the last successful fit
    bool show_fit_deviations = false;               // deviations shown after the best-fit transform
    float result_tolerance = 0.0f;      // mm; readers use 0.05 while it is 0 or less
    float result_warn_fraction = 0.0f;  // readers use 0.7 while it is 0 or less
    std::map<std::uint64_t, ResultStatus> result_status;  // point id → status; written by point_status_map
    ResultStatusInputs result_status_inputs;               // what result_status was computed from
    bool show_results_window = false;
    bool results_window_maximised = false;  // the results window fills the free area below the top bar
    bool results_window_restore = false;    // back from maximised: the next frame takes the usual size

    // --- Message log and status toast
    std::deque<LogEntry> log;  // oldest first, at most 200
    std::optional<std::string> toast_text;
    LogLevel toast_level = LogLevel::Info;
    float toast_timer = 0.0f;  // seconds left

    // --- Settings mirror: the keys of settings.json, filled by start-up, written by left Ctrl+S
    std::uint8_t render_mode = 0;  // 0 Solid, 1 Phong, 2 Matte, 3 Clay, 4 Transparent, 5 Wireframe
    std::array<float, 3> model_color{};
    std::array<float, 3> bg_color{};
    std::array<float, 3> toolpath_color{};
    std::array<float, 3> accent_color{};
    float toolpath_width = 0.0f;
    bool toolpath_detailed = false;
    std::vector<std::pair<std::string, bool>> toolbar_layout;
    bool show_operations_panel = false;
    std::string language;
    bool show_ground = false;
    bool show_edges = false;
    bool ortho_view = false;
    bool face_highlight = false;
    bool aa_strong = false;
    bool env_reflect = false;
    std::optional<std::pair<float, float>> home_view;  // yaw, pitch in degrees
    float grid_step_mm = 0.0f;
    float view_cube_size = 0.0f;
    float model_opacity = 0.0f;
    std::string ui_theme;  // not saved

    // --- Machines
    std::vector<Machine> machines;                 // the machine library, display order
    std::optional<std::size_t> active_machine;     // index into machines; outside the list = none
    std::optional<Machine> editor_machine;         // working copy in the machine editor
    std::optional<std::size_t> editor_machine_index;

    // --- Probe library and the chosen probe body and stylus
    ProbeLibrary probe_library;          // read lazily, at the first choice of a machine
    std::uint64_t selected_sensor = 0;   // index into probe_library.sensors (settings key)
    std::uint64_t selected_stylus = 0;   // index into probe_library.styli (settings key)
    std::string selected_sensor_name;    // the collision test finds the probe body by this name
    float stylus_length = 0.0f;          // mm; 0 or less = not set
    float stylus_diameter = 0.0f;        // mm, shaft diameter; 0 or less = not set
    float ball_radius = 0.0f;            // mm; 0 or less = not set (not the project's params.stylus_r)

    // --- Camera
    float camera_yaw = 0.0f;       // degrees
    float camera_pitch = 0.0f;     // degrees
    float camera_distance = 0.0f;  // mm; < 0.5 means unset
    Vec3 camera_pan;               // pivot offset from the model's bounding-box centre
    // The free viewport of this frame, as the GUI pass laid it out: the pivot shows at its centre.
    std::optional<FreeViewport> free_viewport;
    std::optional<CameraTransition> camera_transition;
    std::uint8_t nav_drag_mode = 0;  // 0 orbit, 1 pan, 2 zoom

    // --- Open flags of windows and requests
    bool exit_requested = false;
    bool show_unsaved_prompt = false;
    bool palette_open = false;
    std::string palette_query;
    std::size_t palette_selected = 0;
    bool show_generation_messages = false;
    bool collision_confirm_open = false;
    bool code_window_open = false;
    bool show_settings_window = false;
    bool show_machine_library = false;
    bool show_ring_window = false;
    bool show_width_window = false;
    bool show_line_window = false;
    bool feature_wizard_open = false;
    bool new_branch_open = false;
    bool screenshot_requested = false;  // set by the toolbar's screenshot tool
    bool show_origin_axes = false;

    // --- Working state of tools and dialogs (never saved)
    std::vector<Vec3> circle_picks, circle_pick_normals;
    // The CAD cylinder found under the first three circle picks, kept with those picks so that the
    // ring window fits it once per set of picks and not every frame.
    struct CircleFitCache {
        std::array<Vec3, 3> picks{};
        std::optional<PickCylinder> cylinder;
    };
    std::optional<CircleFitCache> circle_fit_cache;
    std::optional<std::uint64_t> ring_edit_id;
    bool ring_is_inner = false;
    std::uint64_t ring_point_count = 0;
    float ring_start_angle = 0.0f;
    std::optional<float> ring_z_override;
    std::optional<float> ring_radius_override;
    std::optional<float> ring_angle_step;
    std::string ring_contact_text;
    float ring_allowance = 0.0f;
    std::optional<float> ring_depth_from_edge;
    std::uint64_t ring_series_count = 0;
    float ring_series_first = 0.0f;
    float ring_series_last = 0.0f;

    std::vector<Vec3> width_clicks, width_normals;
    std::optional<float> width_height_override;
    std::uint64_t width_per_wall = 0;
    float width_spacing = 0.0f;
    bool width_is_inner = false;

    std::vector<Vec3> line_picks, line_normals;
    std::uint64_t line_point_count = 0;

    std::vector<Vec3> distance_points, distance_normals;
    bool snap_to_center = false;
    std::uint8_t distance_dir_choice = 0;
    std::string distance_approach_text;

    std::uint64_t grid_columns = 0;
    std::uint64_t grid_rows = 0;
    std::optional<GridDrag> grid_drag;  // present while a GRİD drag runs
    std::vector<Vec3> grid_preview;

    std::string new_branch_purpose;
    std::string new_branch_axis_mode;
    std::vector<Vec3> pending_picks, pending_pick_normals;
    std::string new_branch_wcs_register;
    std::string new_branch_wcs_method;
    std::string new_branch_wcs_axes;
    bool new_branch_axes_chosen = false;
    std::optional<PickFrame> new_branch_frame;  // from the three FRAME clicks

    std::uint64_t wizard_point_count = 0;
    float wizard_start_angle = 0.0f;
    float wizard_height_offset = 0.0f;
    float wizard_spread_radius = 0.0f;
    bool wizard_hole = false;
    std::optional<SurfaceFit> wizard_fit;  // the recognised surface the wizard works on

    std::optional<std::string> pending_tool_press;  // tool id the palette pressed; the top bar clicks it

    // The point approach editor: open while editing_point_id names a point. The texts are the
    // window's working copy; each *_initial holds what opening filled in, so a field left as it was
    // keeps the stored value exactly and a point changed under the window (an undo) is noticed.
    std::optional<std::uint64_t> editing_point_id;
    std::string edit_x_text, edit_y_text, edit_z_text;
    std::uint8_t edit_approach_dir = 0;  // 0 "normal", 1..6 "-Z" … "+X"
    std::uint8_t edit_retract_dir = 0;
    std::string edit_approach_dist_text, edit_retract_dist_text;  // empty: automatic
    std::array<std::string, 3> edit_approach_pt_texts, edit_retreat_pt_texts;
    std::array<std::string, 3> edit_pos_initial;
    std::uint8_t edit_approach_dir_initial = 0;
    std::uint8_t edit_retract_dir_initial = 0;
    std::string edit_approach_dist_initial, edit_retract_dist_initial;
    std::array<std::string, 3> edit_approach_pt_initial, edit_retreat_pt_initial;
    std::optional<std::uint64_t> editing_branch;
    float branch_common_z = 0.0f;      // mm, the branch settings window's common-Z field
    std::string branch_distance_text;  // the branch settings window's distance field

    std::optional<PlanEntryRef> rename_target;  // the plan entry whose name is being edited
    std::string rename_text;
    bool rename_focus_pending = false;  // the rename field takes the focus next frame
    bool wcs_pick_armed = false;  // the next model hit sets wcs_origin

    // --- Opening a model or project: the load waiting for its import worker, and the unsaved-changes
    // prompt raised by the open tools (the tool pressed again once the user chose to go on; none
    // while the prompt guards the exit)
    std::shared_ptr<ModelOpening> model_opening;
    std::optional<std::string> unsaved_prompt_tool;
    bool unsaved_changes_confirmed = false;  // the prompt was answered: the next open asks no more
    std::string distance_ref_a;   // keys of the distance calculation's two references
    std::string distance_ref_b;
};
