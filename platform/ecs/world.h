// The world of the application framework: typed resources, entities with components, queries.
// Single-threaded: systems borrow the world one at a time, so no access is ever shared across threads.
#pragma once
#include <cassert>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace ecs {

// An entity id: index in the low 32 bits, generation in the high 32, so a despawned id never
// aliases the entity that later reuses its slot.
struct Entity {
    std::uint64_t bits = 0;
    [[nodiscard]] std::uint32_t index() const { return static_cast<std::uint32_t>(bits); }
    [[nodiscard]] std::uint32_t generation() const { return static_cast<std::uint32_t>(bits >> 32); }
    auto operator<=>(const Entity&) const = default;
};

// --- Query filters
template <typename... Ts>
struct With {};
template <typename... Ts>
struct Without {};

// Why `single` found no unique entity.
enum class SingleError { NoEntities, MultipleEntities };

struct SingleResult {
    Entity entity{};
    std::optional<SingleError> error;
    explicit operator bool() const { return !error.has_value(); }
};

namespace detail {
struct StorageBase {
    virtual ~StorageBase() = default;
    virtual bool contains(Entity e) const = 0;
    virtual void erase(Entity e) = 0;
};
template <typename T>
struct Storage final : StorageBase {
    std::map<Entity, T> items;  // ordered, so queries iterate in spawn order
    bool contains(Entity e) const override { return items.count(e) != 0; }
    void erase(Entity e) override { items.erase(e); }
};
struct ResourceBase {
    virtual ~ResourceBase() = default;
};
template <typename T>
struct ResourceBox final : ResourceBase {
    explicit ResourceBox(T v) : value(std::move(v)) {}
    T value;
};
} // namespace detail

class World {
public:
    World() = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- Resources: one value per type, inserted in order, living until the world ends.
    template <typename T>
    T& insert_resource(T value) {
        const auto key = std::type_index(typeid(T));
        auto it = resources_.find(key);
        if (it != resources_.end()) {
            static_cast<detail::ResourceBox<T>&>(*it->second).value = std::move(value);
            return static_cast<detail::ResourceBox<T>&>(*it->second).value;
        }
        auto box = std::make_unique<detail::ResourceBox<T>>(std::move(value));
        T& ref = box->value;
        resources_.emplace(key, std::move(box));
        resource_order_.push_back(key);
        return ref;
    }
    template <typename T>
    [[nodiscard]] T* get_resource() {
        auto it = resources_.find(std::type_index(typeid(T)));
        return it == resources_.end() ? nullptr : &static_cast<detail::ResourceBox<T>&>(*it->second).value;
    }
    template <typename T>
    [[nodiscard]] T& resource() {
        T* r = get_resource<T>();
        assert(r && "resource was never inserted");
        return *r;
    }
    template <typename T>
    [[nodiscard]] bool has_resource() const {
        return resources_.count(std::type_index(typeid(T))) != 0;
    }

    // --- Entities
    Entity spawn_empty();
    template <typename... Cs>
    Entity spawn(Cs... components) {
        const Entity e = spawn_empty();
        (insert(e, std::move(components)), ...);
        return e;
    }
    // Removes the entity and all its components; false when it was not alive.
    bool despawn(Entity e);
    [[nodiscard]] bool is_alive(Entity e) const;
    [[nodiscard]] std::size_t entity_count() const { return alive_count_; }

    // --- Components
    template <typename T>
    void insert(Entity e, T component) {
        if (!is_alive(e)) return;
        storage<T>().items.insert_or_assign(e, std::move(component));
    }
    template <typename T>
    void remove(Entity e) {
        if (auto* s = find_storage<T>()) s->items.erase(e);
    }
    template <typename T>
    [[nodiscard]] T* get(Entity e) {
        auto* s = find_storage<T>();
        if (!s) return nullptr;
        auto it = s->items.find(e);
        return it == s->items.end() ? nullptr : &it->second;
    }
    template <typename T>
    [[nodiscard]] bool has(Entity e) {
        auto* s = find_storage<T>();
        return s && s->contains(e);
    }

    // --- Queries
    // Entities that have every component of Cs and pass the filters, in spawn order. Components
    // that are only optional are read with get<T>() on the returned entities.
    template <typename... Cs, typename... Filters>
    [[nodiscard]] std::vector<Entity> query(Filters... filters) {
        std::vector<const detail::StorageBase*> required;
        std::vector<const detail::StorageBase*> excluded;
        (add_required<Cs>(required), ...);
        (add_filter(filters, required, excluded), ...);
        std::vector<Entity> out;
        for (const Entity e : alive_entities()) {
            bool ok = true;
            for (const auto* s : required) ok = ok && s != nullptr && s->contains(e);
            for (const auto* s : excluded) ok = ok && (s == nullptr || !s->contains(e));
            if (ok) out.push_back(e);
        }
        return out;
    }
    // The one entity matching the query; an error when none or several match.
    template <typename... Cs, typename... Filters>
    [[nodiscard]] SingleResult single(Filters... filters) {
        const auto found = query<Cs...>(filters...);
        if (found.empty()) return {Entity{}, SingleError::NoEntities};
        if (found.size() > 1) return {Entity{}, SingleError::MultipleEntities};
        return {found.front(), std::nullopt};
    }

private:
    template <typename T>
    detail::Storage<T>& storage() {
        auto& slot = components_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_unique<detail::Storage<T>>();
        return static_cast<detail::Storage<T>&>(*slot);
    }
    template <typename T>
    detail::Storage<T>* find_storage() {
        auto it = components_.find(std::type_index(typeid(T)));
        return it == components_.end() ? nullptr : static_cast<detail::Storage<T>*>(it->second.get());
    }
    template <typename T>
    void add_required(std::vector<const detail::StorageBase*>& required) {
        required.push_back(find_storage<T>());
    }
    template <typename... Ts>
    void add_filter(With<Ts...>, std::vector<const detail::StorageBase*>& required,
                    std::vector<const detail::StorageBase*>&) {
        (required.push_back(find_storage<Ts>()), ...);
    }
    template <typename... Ts>
    void add_filter(Without<Ts...>, std::vector<const detail::StorageBase*>&,
                    std::vector<const detail::StorageBase*>& excluded) {
        (excluded.push_back(find_storage<Ts>()), ...);
    }
    [[nodiscard]] std::vector<Entity> alive_entities() const;

    std::unordered_map<std::type_index, std::unique_ptr<detail::ResourceBase>> resources_;
    std::vector<std::type_index> resource_order_;
    std::unordered_map<std::type_index, std::unique_ptr<detail::StorageBase>> components_;
    std::vector<std::uint32_t> generations_;  // per slot; odd while alive
    std::vector<std::uint32_t> free_slots_;
    std::size_t alive_count_ = 0;
    // Spawn order of live entities, so queries are stable even when slots are reused.
    std::map<std::uint64_t, Entity> spawn_order_;
    std::unordered_map<std::uint32_t, std::uint64_t> spawn_seq_of_slot_;
    std::uint64_t next_seq_ = 0;

public:
    // Resources are destroyed in reverse insertion order.
    ~World();
};

} // namespace ecs
