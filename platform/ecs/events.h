// Events: values sent by one system and read by others, each reader keeping its own position.
// An event stays readable for the frame it was sent in and the next one, then it is dropped.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

namespace ecs {

template <typename T>
class Events {
public:
    void send(T event) { queue_.push_back({next_id_++, frame_, std::move(event)}); }

    // Events with an id at or after `position`, and the position after the last of them.
    [[nodiscard]] std::vector<const T*> read_from(std::uint64_t& position) const {
        std::vector<const T*> out;
        for (const auto& item : queue_) {
            if (item.id >= position) out.push_back(&item.value);
        }
        position = next_id_;
        return out;
    }
    [[nodiscard]] std::uint64_t sent_count() const { return next_id_; }
    [[nodiscard]] bool empty() const { return queue_.empty(); }

    // Called once per frame by the app: drops what was sent before the previous frame.
    void update() {
        ++frame_;
        while (!queue_.empty() && queue_.front().frame + 1 < frame_) queue_.pop_front();
    }

private:
    struct Item {
        std::uint64_t id;
        std::uint64_t frame;
        T value;
    };
    std::deque<Item> queue_;
    std::uint64_t next_id_ = 0;
    std::uint64_t frame_ = 0;
};

// A system's read position in one event stream; keep it in the system's local state.
template <typename T>
struct EventReader {
    std::uint64_t position = 0;
    [[nodiscard]] std::vector<const T*> read(const Events<T>& events) { return events.read_from(position); }
    // Counts what is unread and marks it all read.
    std::size_t count_and_clear(const Events<T>& events) { return read(events).size(); }
};

// The application asks to end; the loop stops after the frame that sent it.
struct AppExit {
    bool success = true;
};

} // namespace ecs
