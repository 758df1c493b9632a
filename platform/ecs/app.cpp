/*
 * Keeps each stage's systems in a dependency order and drives them frame by frame. Registration
 * only marks a stage dirty; the sort happens when the stage next runs or its order is asked for. A
 * frame updates the clock, runs the stages, looks for an exit event, and then ages event queues
 * and collects unused assets.
 */
#include "platform/ecs/app.h"

#include <stdexcept>
#include <unordered_set>

namespace ecs {

App::App() {
    world_.insert_resource(Time{});
    add_event<AppExit>();
}

App& App::add_system(Stage stage, std::string name, SystemFn fn, std::vector<std::string> after) {
    auto& s = stage_systems(stage);
    s.systems.push_back(SystemEntry{std::move(name), std::move(fn), std::move(after)});
    s.dirty = true;
    return *this;
}

App& App::add_chain(Stage stage, std::vector<std::pair<std::string, SystemFn>> systems) {
    std::string previous;
    for (auto& [name, fn] : systems) {
        std::vector<std::string> after;
        if (!previous.empty()) after.push_back(previous);
        previous = name;
        add_system(stage, name, std::move(fn), std::move(after));
    }
    return *this;
}

// Stable topological order: repeatedly take the earliest-registered system whose predecessors
// have all run. A constraint naming an unknown system is a programming error.
void App::sort_stage(StageSystems& stage) {
    const std::size_t n = stage.systems.size();
    std::unordered_map<std::string, std::size_t> index_of;
    // If two systems share a name, the later one takes the entry, and constraints on that name
    // refer to it.
    for (std::size_t i = 0; i < n; ++i) index_of[stage.systems[i].name] = i;
    std::vector<std::vector<std::size_t>> before(n);
    for (std::size_t i = 0; i < n; ++i) {
        for (const auto& name : stage.systems[i].after) {
            auto it = index_of.find(name);
            if (it == index_of.end()) throw std::logic_error("system '" + stage.systems[i].name + "' runs after unknown system '" + name + "'");
            before[i].push_back(it->second);
        }
    }
    std::vector<bool> placed(n, false);
    stage.order.clear();
    // The scan restarts from the first system after each placement, so a delayed system runs as
    // soon as it can. With A after C, then B and C registered, the order is B, C, A.
    while (stage.order.size() < n) {
        bool progressed = false;
        for (std::size_t i = 0; i < n; ++i) {
            if (placed[i]) continue;
            bool ready = true;
            for (std::size_t p : before[i]) ready = ready && placed[p];
            if (!ready) continue;
            placed[i] = true;
            stage.order.push_back(i);
            progressed = true;
            break;
        }
        // A full pass that places nothing means the remaining systems wait on each other, or one
        // waits on itself.
        if (!progressed) throw std::logic_error("system ordering constraints form a cycle");
    }
    // Cleared last, so a stage whose sort threw stays dirty and throws again on the next attempt.
    stage.dirty = false;
}

std::vector<std::string> App::system_order(Stage stage) {
    auto& s = stage_systems(stage);
    if (s.dirty) sort_stage(s);
    std::vector<std::string> names;
    for (std::size_t i : s.order) names.push_back(s.systems[i].name);
    return names;
}

void App::run_stage(Stage stage) {
    auto& s = stage_systems(stage);
    if (s.dirty) sort_stage(s);
    for (std::size_t i : s.order) {
        auto& entry = s.systems[i];
        Commands commands(world_);
        SystemContext ctx{world_, commands, *entry.local};
        entry.fn(ctx);
        commands.apply();
    }
}

void App::update() {
    const auto now = std::chrono::steady_clock::now();
    auto& time = world_.resource<Time>();
    // The first call has no earlier frame to measure from, so its delta stays as it was, zero by
    // default.
    if (started_) {
        time.delta_seconds = std::chrono::duration<float>(now - last_frame_).count();
        time.elapsed_seconds += time.delta_seconds;
    }
    last_frame_ = now;
    if (!started_) {
        // Set before the stage runs, so a start-up system that throws is not run again by a later
        // update.
        started_ = true;
        run_stage(Stage::Startup);
    }
    run_stage(Stage::First);
    run_stage(Stage::Update);
    run_stage(Stage::Last);
    ++time.frame_count;

    // Exit events are seen by the app itself, whoever reads them otherwise.
    auto& exits = world_.resource<Events<AppExit>>();
    for (const AppExit* e : exits.read_from(exit_position_)) {
        // The first exit wins; later ones are read but do not replace its success value.
        if (!exit_) exit_ = *e;
    }
    // Runs after the exit check, because the pointers read there point into the queues trimmed
    // here.
    for (auto& update_events : event_updates_) update_events(world_);
    for (auto& collect : asset_collectors_) collect(world_);
}

void App::run() {
    if (runner_) {
        runner_(*this);
        return;
    }
    while (!exit_) update();
}

} // namespace ecs
