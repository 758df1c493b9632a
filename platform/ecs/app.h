// The application: plug-ins, resources, systems in stages with ordering, queued commands, the
// frame loop. Systems run one at a time in a stable order: registration order, moved only as far
// as their "after" constraints and chains require. Commands a system queues are applied right
// after that system, in the order queued.
#pragma once
#include "platform/ecs/assets.h"
#include "platform/ecs/events.h"
#include "platform/ecs/world.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace ecs {

// --- Queued commands
class Commands {
public:
    explicit Commands(World& world) : world_(world) {}
    // The id is reserved at once; the components arrive when the queue is applied.
    template <typename... Cs>
    Entity spawn(Cs... components) {
        const Entity e = world_.spawn_empty();
        queue_.push_back([e, ... cs = std::move(components)](World& w) mutable { (w.insert(e, std::move(cs)), ...); });
        return e;
    }
    void despawn(Entity e) {
        queue_.push_back([e](World& w) { w.despawn(e); });
    }
    template <typename T>
    void insert(Entity e, T component) {
        queue_.push_back([e, c = std::move(component)](World& w) mutable { w.insert(e, std::move(c)); });
    }
    template <typename T>
    void remove(Entity e) {
        queue_.push_back([e](World& w) { w.remove<T>(e); });
    }
    template <typename T>
    void insert_resource(T value) {
        queue_.push_back([v = std::move(value)](World& w) mutable { w.insert_resource(std::move(v)); });
    }
    // Any other deferred change of the world.
    void add(std::function<void(World&)> change) { queue_.push_back(std::move(change)); }

    void apply() {
        // A command may queue further commands; apply them in order until none are left.
        for (std::size_t i = 0; i < queue_.size(); ++i) {
            auto change = std::move(queue_[i]);
            change(world_);
        }
        queue_.clear();
    }
    [[nodiscard]] bool empty() const { return queue_.empty(); }

private:
    World& world_;
    std::vector<std::function<void(World&)>> queue_;
};

// --- Per-system state
// Values a system keeps from one run to the next, one per type.
class Local {
public:
    template <typename T>
    T& get() {
        auto& slot = values_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<Box<T>>();
        return static_cast<Box<T>&>(*slot).value;
    }

private:
    struct BoxBase {
        virtual ~BoxBase() = default;
    };
    template <typename T>
    struct Box : BoxBase {
        T value{};
    };
    std::unordered_map<std::type_index, std::shared_ptr<BoxBase>> values_;
};

// What a system receives besides the world.
struct SystemContext {
    World& world;
    Commands& commands;
    Local& local;

    template <typename T>
    T& resource() { return world.resource<T>(); }
    template <typename T>
    T* get_resource() { return world.get_resource<T>(); }
    // Unread events of type T for this system, all marked read.
    template <typename T>
    std::vector<const T*> read_events() {
        auto* events = world.get_resource<Events<T>>();
        if (!events) return {};
        return local.get<EventReader<T>>().read(*events);
    }
    template <typename T>
    void send_event(T event) {
        if (auto* events = world.get_resource<Events<T>>()) events->send(std::move(event));
    }
};

using SystemFn = std::function<void(SystemContext&)>;

enum class Stage {
    Startup,  // once, before the first frame
    First,    // every frame, before Update: time, input, GUI frame start
    Update,   // every frame: the program's systems
    Last,     // every frame, after Update: rendering, asset release
};

// Frame time; delta is the time since the previous frame.
struct Time {
    float delta_seconds = 0.0f;
    double elapsed_seconds = 0.0;
    std::uint64_t frame_count = 0;
};

class App;

struct Plugin {
    virtual ~Plugin() = default;
    virtual void build(App& app) = 0;
};

class App {
public:
    App();

    // --- Building
    App& add_plugin(Plugin& plugin) {
        plugin.build(*this);
        return *this;
    }
    template <typename P>
    App& add_plugin(P plugin) {
        plugin.build(*this);
        return *this;
    }
    template <typename T>
    App& insert_resource(T value) {
        world_.insert_resource(std::move(value));
        return *this;
    }
    template <typename T>
    App& add_event() {
        if (!world_.has_resource<Events<T>>()) {
            world_.insert_resource(Events<T>{});
            event_updates_.push_back([](World& w) { w.resource<Events<T>>().update(); });
        }
        return *this;
    }
    // An asset store for T, released and cleaned once per frame.
    template <typename T>
    App& init_asset() {
        if (!world_.has_resource<Assets<T>>()) {
            world_.insert_resource(Assets<T>{});
            asset_collectors_.push_back([](World& w) { w.resource<Assets<T>>().collect_unused(); });
        }
        return *this;
    }
    // Registers a system; `after` names systems of the same stage that must run before it.
    App& add_system(Stage stage, std::string name, SystemFn fn, std::vector<std::string> after = {});
    // Registers systems that run strictly in the given order.
    App& add_chain(Stage stage, std::vector<std::pair<std::string, SystemFn>> systems);

    // The loop that drives frames (the window plug-in installs one); without it `run` calls
    // `update` until an exit event arrives.
    App& set_runner(std::function<void(App&)> runner) {
        runner_ = std::move(runner);
        return *this;
    }

    // --- Running
    // Runs the start-up stage once (on the first call) and one frame.
    void update();
    void run();
    // The exit event seen since the app started, if any.
    [[nodiscard]] std::optional<AppExit> exit_requested() const { return exit_; }
    void request_exit(AppExit exit) { exit_ = exit; }

    [[nodiscard]] World& world() { return world_; }
    // Names of a stage's systems in the order they run.
    [[nodiscard]] std::vector<std::string> system_order(Stage stage);

private:
    struct SystemEntry {
        std::string name;
        SystemFn fn;
        std::vector<std::string> after;
        std::unique_ptr<Local> local = std::make_unique<Local>();
    };
    struct StageSystems {
        std::vector<SystemEntry> systems;
        std::vector<std::size_t> order;
        bool dirty = true;
    };
    void run_stage(Stage stage);
    StageSystems& stage_systems(Stage stage) { return stages_[static_cast<std::size_t>(stage)]; }
    void sort_stage(StageSystems& stage);

    World world_;
    StageSystems stages_[4];
    std::vector<std::function<void(World&)>> event_updates_;
    std::vector<std::function<void(World&)>> asset_collectors_;
    std::function<void(App&)> runner_;
    std::optional<AppExit> exit_;
    bool started_ = false;
    std::uint64_t exit_position_ = 0;
    std::chrono::steady_clock::time_point last_frame_{};
};

} // namespace ecs
