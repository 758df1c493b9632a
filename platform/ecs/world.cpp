/*
 * Hands out entity ids and tracks which are alive. A slot's generation goes up on both spawn and
 * despawn, so its parity tells the state, while a separate sequence number records spawn order for
 * queries.
 */
#include "platform/ecs/world.h"

namespace ecs {

Entity World::spawn_empty() {
    std::uint32_t slot = 0;
    if (!free_slots_.empty()) {
        slot = free_slots_.back();
        free_slots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(generations_.size());
        generations_.push_back(0);
    }
    // Slot 3 is first handed out with generation 1, goes to 2 on despawn and to 3 on reuse, so the
    // old id no longer matches.
    generations_[slot] += 1;  // even → odd: alive
    ++alive_count_;
    const Entity e{(static_cast<std::uint64_t>(generations_[slot]) << 32) | slot};
    const std::uint64_t seq = next_seq_++;
    spawn_order_.emplace(seq, e);
    spawn_seq_of_slot_[slot] = seq;
    return e;
}

bool World::is_alive(Entity e) const {
    const std::uint32_t slot = e.index();
    return slot < generations_.size() && generations_[slot] == e.generation() && (e.generation() & 1u) == 1u;
}

bool World::despawn(Entity e) {
    if (!is_alive(e)) return false;
    for (auto& [type, storage] : components_) storage->erase(e);
    const std::uint32_t slot = e.index();
    generations_[slot] += 1;  // odd → even: dead
    free_slots_.push_back(slot);
    --alive_count_;
    // Needs the slot's sequence number, so it must precede the erase below.
    spawn_order_.erase(spawn_seq_of_slot_[slot]);
    spawn_seq_of_slot_.erase(slot);
    return true;
}

std::vector<Entity> World::alive_entities() const {
    std::vector<Entity> out;
    out.reserve(spawn_order_.size());
    for (const auto& [seq, e] : spawn_order_) out.push_back(e);
    return out;
}

World::~World() {
    // Entities first (they hold asset handles), then resources newest first.
    components_.clear();
    // Erased one by one because an unordered map's own destruction follows no set order.
    for (auto it = resource_order_.rbegin(); it != resource_order_.rend(); ++it) resources_.erase(*it);
}

} // namespace ecs
