/*
 * Exercises the ECS through its public interface, from system scheduling down to entity ids, asset
 * lifetimes and event buffers. The schedule tests put a Trace resource into the app and register
 * systems that append their name to it, so the run order can be compared as one vector. Time moves
 * on only when a test calls update or run, which is what lets the tests separate effects seen
 * within a frame from those seen at its end.
 */
#include "platform/ecs/app.h"

#include <gtest/gtest.h>

#include <string>

using namespace ecs;

namespace {

struct Trace {
    std::vector<std::string> calls;
};
struct Marker {};
struct Other {};
struct Position {
    float x = 0;
};
struct Mesh {
    int vertices = 0;
};
struct MeshRef {
    Handle<Mesh> handle;
};

// The name is captured by value because the system runs long after this call has returned. Trace
// must be inserted as a resource before such a system runs.
SystemFn record(const std::string& name) {
    return [name](SystemContext& ctx) { ctx.resource<Trace>().calls.push_back(name); };
}

} // namespace

TEST(Schedule, RespectsAfterConstraintsAndChainsInStableRegistrationOrder) {
    App app;
    app.insert_resource(Trace{});
    // Registered out of order on purpose: "picking" after "ui", "preview" after "hover".
    app.add_system(Stage::Update, "preview", record("preview"), {"hover"});
    app.add_system(Stage::Update, "picking", record("picking"), {"ui"});
    app.add_system(Stage::Update, "hover", record("hover"), {"ui"});
    app.add_system(Stage::Update, "icon", record("icon"));
    app.add_chain(Stage::Update, {{"sim", record("sim")}, {"probe", record("probe")}, {"transform", record("transform")}});
    app.add_system(Stage::Update, "ui", record("ui"));

    app.update();
    // Taking the earliest registered system whose predecessors have run gives this order. The
    // first three wait, so icon and the chain go ahead; ui then frees picking and hover, and
    // preview follows hover although it was registered first.
    const std::vector<std::string> expected = {"icon", "sim", "probe", "transform", "ui", "picking", "hover", "preview"};
    EXPECT_EQ(app.world().resource<Trace>().calls, expected);
    EXPECT_EQ(app.system_order(Stage::Update), expected);
}

TEST(Schedule, StartupRunsOnceBeforeTheFirstFrame) {
    App app;
    app.insert_resource(Trace{});
    app.add_system(Stage::Update, "frame", record("frame"));
    // Registered after "frame" yet expected before it, so the stage decides here and not the order
    // of registration.
    app.add_system(Stage::Startup, "setup", record("setup"));
    app.update();
    app.update();
    EXPECT_EQ(app.world().resource<Trace>().calls, (std::vector<std::string>{"setup", "frame", "frame"}));
}

TEST(Schedule, UnknownConstraintAndCycleAreProgrammingErrors) {
    App unknown;
    // Adding a system with an unknown name is accepted, since that system may still be registered
    // later, as "ui" is above. The error comes when update resolves the order.
    unknown.add_system(Stage::Update, "a", record("a"), {"missing"});
    EXPECT_THROW(unknown.update(), std::logic_error);
    App cycle;
    cycle.add_system(Stage::Update, "a", record("a"), {"b"});
    cycle.add_system(Stage::Update, "b", record("b"), {"a"});
    EXPECT_THROW(cycle.update(), std::logic_error);
}

TEST(Commands, ApplyRightAfterTheSystemInQueueOrder) {
    App app;
    app.insert_resource(Trace{});
    app.add_system(Stage::Update, "spawner", [](SystemContext& ctx) {
        // The id is usable at once, so later commands can target the entity before queries can see
        // it.
        const Entity e = ctx.commands.spawn(Position{1});
        ctx.commands.insert(e, Position{2});  // queued later, so it wins
        ctx.commands.insert(e, Marker{});
        // Nothing is applied while the system still runs.
        EXPECT_TRUE(ctx.world.query<Position>().empty());
    });
    app.add_system(Stage::Update, "reader", [](SystemContext& ctx) {
        const auto found = ctx.world.query<Position>(With<Marker>{});
        // The assertion leaves only this lambda when it fails, which keeps found[0] from reading
        // an empty vector.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(ctx.world.get<Position>(found[0])->x, 2.0f);
        ctx.commands.despawn(found[0]);
    }, {"spawner"});
    app.update();
    EXPECT_EQ(app.world().entity_count(), 0u);  // the reader's despawn was applied after it
}

TEST(Queries, FilterWithWithoutAndSingleReportsZeroOrSeveral) {
    World world;
    const Entity a = world.spawn(Position{1}, Marker{});
    const Entity b = world.spawn(Position{2});
    // Differs from the first entity only by Other, so it tests Without and makes a query on Marker
    // alone ambiguous.
    world.spawn(Position{3}, Marker{}, Other{});

    EXPECT_EQ(world.query<Position>().size(), 3u);
    EXPECT_EQ(world.query<Position>(With<Marker>{}, Without<Other>{}), std::vector<Entity>{a});
    EXPECT_EQ(world.query<Position>(Without<Marker>{}), std::vector<Entity>{b});
    EXPECT_EQ(world.get<Other>(a), nullptr);  // optional component absent

    EXPECT_EQ(world.single<Position>(With<Marker>{}, Without<Other>{}).entity, a);
    EXPECT_EQ(world.single<Position>(With<Marker>{}).error, SingleError::MultipleEntities);
    EXPECT_EQ(world.single<Mesh>().error, SingleError::NoEntities);
}

TEST(Entities, DespawnedIdIsNotRevivedBySlotReuse) {
    World world;
    const Entity first = world.spawn(Position{1});
    EXPECT_TRUE(world.despawn(first));
    EXPECT_FALSE(world.despawn(first));
    const Entity second = world.spawn(Position{2});
    // The slot is the same but the old id stays dead, so ids must be compared whole and not by
    // index.
    EXPECT_EQ(second.index(), first.index());
    EXPECT_FALSE(world.is_alive(first));
    EXPECT_EQ(world.get<Position>(first), nullptr);
    world.insert(first, Marker{});  // ignored: dead id
    EXPECT_FALSE(world.has<Marker>(second));
}

TEST(Assets, DespawnReleasesTheAssetAtTheEndOfTheFrameAndModifiedIsTracked) {
    App app;
    app.init_asset<Mesh>();
    auto& meshes = app.world().resource<Assets<Mesh>>();
    Handle<Mesh> kept = meshes.add(Mesh{3});
    // The entity holds the only handle to this mesh, so despawning it leaves the mesh without an
    // owner.
    const Entity holder = app.world().spawn(MeshRef{meshes.add(Mesh{4})});
    EXPECT_EQ(meshes.take_modified().size(), 2u);  // new assets count as modified

    app.update();
    EXPECT_EQ(meshes.size(), 2u);
    app.world().despawn(holder);
    // Despawning drops the handle, and the update that follows takes the mesh out of the store:
    // two become one.
    app.update();
    EXPECT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes.take_removed().size(), 1u);
    ASSERT_NE(meshes.get(kept), nullptr);

    meshes.get_mut(kept)->vertices = 9;
    EXPECT_EQ(meshes.take_modified(), std::vector<std::uint64_t>{kept.id()});
    EXPECT_TRUE(meshes.take_modified().empty());

    // A plain id does not keep the asset alive, so it can still be used to look for the mesh after
    // the last handle is gone.
    const auto id = kept.id();
    kept = Handle<Mesh>{};
    app.update();
    EXPECT_EQ(meshes.get(id), nullptr);
}

TEST(Events, EachReaderKeepsItsOwnPositionAndEventsLiveTwoFrames) {
    Events<int> events;
    EventReader<int> fast;
    EventReader<int> slow;
    events.send(1);
    events.send(2);
    EXPECT_EQ(fast.count_and_clear(events), 2u);
    events.send(3);
    EXPECT_EQ(fast.count_and_clear(events), 1u);
    events.update();
    auto seen = slow.read(events);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(*seen[2], 3);
    events.send(4);
    events.update();
    // One update leaves an event readable, as slow has just shown. The second one after sending
    // drops it.
    events.update();
    EXPECT_TRUE(fast.read(events).empty());  // 4 was dropped before fast read it
}

TEST(Events, AppExitEndsTheDefaultLoop) {
    App app;
    app.add_system(Stage::Update, "quit", [](SystemContext& ctx) {
        // The count reads 2 during the third frame and 3 after run returns, so the frame that asks
        // for the exit is still completed.
        if (ctx.world.resource<Time>().frame_count == 2) ctx.send_event(AppExit{true});
    });
    app.run();
    ASSERT_TRUE(app.exit_requested().has_value());
    EXPECT_TRUE(app.exit_requested()->success);
    EXPECT_EQ(app.world().resource<Time>().frame_count, 3u);
}

TEST(LocalState, IsKeptPerSystemAcrossFrames) {
    App app;
    app.insert_resource(Trace{});
    auto counter = [](const std::string& name) {
        return [name](SystemContext& ctx) {
            // Both systems ask for an int. Storage shared by type would give a1, b2, a3, b4,
            // whereas separate storage counts each system from zero.
            int& runs = ctx.local.get<int>();
            ++runs;
            ctx.resource<Trace>().calls.push_back(name + std::to_string(runs));
        };
    };
    app.add_system(Stage::Update, "a", counter("a"));
    app.add_system(Stage::Update, "b", counter("b"));
    app.update();
    app.update();
    EXPECT_EQ(app.world().resource<Trace>().calls, (std::vector<std::string>{"a1", "b1", "a2", "b2"}));
}
