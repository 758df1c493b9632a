/*
 * Turns a stream of input callbacks into per-frame keyboard and mouse state. The event methods
 * build records and pass them through one gate, which can refuse presses, into a queue;
 * begin_frame takes records from the front until one conflicts with what the frame has already
 * taken. Held keys, held buttons and the pointer position persist between frames, while the
 * pressed, repeated and released sets are rebuilt each time.
 */
#include "platform/window/input.h"

namespace window {

namespace {

constexpr int mouse_slots = 8;

// The last position the pointer is known to have reached, queued moves included.
std::optional<std::pair<float, float>> latest_position(const std::deque<InputEvent>& queue,
                                                       const std::optional<float>& x, const std::optional<float>& y) {
    // Searches from the newest event backwards, so the latest move wins over older ones and over
    // the position the frames have reached. A leave found first means the position is unknown,
    // even if x and y still hold values.
    for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
        if (it->kind == InputEvent::Kind::PointerMove) return std::pair{it->x, it->y};
        if (it->kind == InputEvent::Kind::PointerLeave) return std::nullopt;
    }
    if (x && y) return std::pair{*x, *y};
    return std::nullopt;
}

// What one frame has taken from the queue so far, to see where the frame must end.
struct FrameChanges {
    std::bitset<key_slots> keys;
    std::bitset<mouse_slots> buttons;
    bool any_button = false;

    // Only a change the frame has applied blocks a later event. With A down, B down, A up queued,
    // the first two go into one frame and A up waits, since its bit is already set.
    [[nodiscard]] bool must_wait(const InputEvent& e) const {
        switch (e.kind) {
        case InputEvent::Kind::Key: return keys.test(static_cast<std::size_t>(e.code));
        case InputEvent::Kind::Button: return buttons.test(static_cast<std::size_t>(e.code));
        case InputEvent::Kind::PointerMove:
        case InputEvent::Kind::PointerLeave: return any_button;  // the button acts where it changed
        case InputEvent::Kind::KeyRepeat:
        case InputEvent::Kind::Character: return false;
        }
        return false;
    }
};

bool is_modifier(int key) {
    // Relies on the modifier codes being contiguous in Key, from 340 to 347.
    return key >= static_cast<int>(Key::LeftShift) && key <= static_cast<int>(Key::RightSuper);
}

// A press that starts something: what is dropped while the window cannot answer.
bool is_droppable_press(const InputEvent& e) {
    switch (e.kind) {
    case InputEvent::Kind::Key: return e.down && !is_modifier(e.code);
    case InputEvent::Kind::KeyRepeat: return true;
    case InputEvent::Kind::Button: return e.down;
    case InputEvent::Kind::Character: return true;
    case InputEvent::Kind::PointerMove:
    case InputEvent::Kind::PointerLeave: return false;
    }
    return false;
}

} // namespace

void InputCollector::push(const InputEvent& e) {
    if (is_dropping_presses && is_droppable_press(e)) return;
    queue_.push_back(e);
}

void InputCollector::drop_waiting_presses() {
    // Releases stay behind without their presses. That does no harm, because begin_frame ignores a
    // release of a key or button it does not hold.
    std::erase_if(queue_, is_droppable_press);
}

void InputCollector::key_event(int key, bool press, bool repeat) {
    if (key < 0 || key >= key_slots) return;
    InputEvent e;
    e.kind = press && repeat ? InputEvent::Kind::KeyRepeat : InputEvent::Kind::Key;
    e.code = key;
    e.down = press;
    push(e);
}

void InputCollector::mouse_button_event(int button, bool press) {
    if (button < 0 || button >= mouse_slots) return;
    InputEvent e;
    e.kind = InputEvent::Kind::Button;
    e.code = button;
    e.down = press;
    // The position is stored with the button event because presses can be dropped and moves
    // folded, yet the click must still act where the pointer was when it happened.
    if (const auto at = latest_position(queue_, mouse_x, mouse_y)) {
        e.x = at->first;
        e.y = at->second;
        e.has_position = true;
    }
    push(e);
}

void InputCollector::pointer_moved(float x, float y) {
    // Moves with no button change between them fold into the last one.
    if (!queue_.empty() && queue_.back().kind == InputEvent::Kind::PointerMove) {
        // Only a move at the very end of the queue may be overwritten. Changing one that lies
        // before a button event would shift the pointer before that click is handled.
        queue_.back().x = x;
        queue_.back().y = y;
        return;
    }
    InputEvent e;
    e.kind = InputEvent::Kind::PointerMove;
    e.x = x;
    e.y = y;
    push(e);
}

void InputCollector::pointer_left() {
    InputEvent e;
    e.kind = InputEvent::Kind::PointerLeave;
    push(e);
}

void InputCollector::character_event(char32_t character) {
    InputEvent e;
    e.kind = InputEvent::Kind::Character;
    e.character = character;
    push(e);
}

std::u32string InputCollector::begin_frame(Keyboard& keyboard, Mouse& mouse) {
    keyboard.just_pressed.reset();
    keyboard.repeated.reset();
    keyboard.just_released.reset();
    mouse.just_pressed.reset();
    mouse.just_released.reset();
    std::u32string typed;
    FrameChanges changes;
    // Stopping at the first blocked event, rather than skipping it, keeps the order. Press,
    // release, press of one key therefore spreads over three frames, and characters queued behind
    // the release wait with it.
    while (!queue_.empty() && !changes.must_wait(queue_.front())) {
        const InputEvent e = queue_.front();
        queue_.pop_front();
        const auto slot = static_cast<std::size_t>(e.code);
        switch (e.kind) {
        case InputEvent::Kind::Key:
            // A repeated state is consumed without marking the key as changed, so it neither shows
            // up as a new press nor ends the frame early.
            if (e.down == held.test(slot)) break;  // no change: a press the frames already hold
            changes.keys.set(slot);
            held.set(slot, e.down);
            (e.down ? keyboard.just_pressed : keyboard.just_released).set(slot);
            if (e.down) keyboard.repeated.set(slot);
            break;
        case InputEvent::Kind::KeyRepeat:
            // An auto-repeat whose initial press was dropped finds the key not held and has no
            // effect.
            if (held.test(slot)) keyboard.repeated.set(slot);
            break;
        case InputEvent::Kind::Button:
            if (e.down == mouse_held.test(slot)) break;
            changes.buttons.set(slot);
            changes.any_button = true;
            mouse_held.set(slot, e.down);
            (e.down ? mouse.just_pressed : mouse.just_released).set(slot);
            if (e.has_position) {
                mouse_x = e.x;
                mouse_y = e.y;
            }
            break;
        case InputEvent::Kind::PointerMove:
            mouse_x = e.x;
            mouse_y = e.y;
            break;
        case InputEvent::Kind::PointerLeave:
            mouse_x.reset();
            mouse_y.reset();
            break;
        case InputEvent::Kind::Character: typed.push_back(e.character); break;
        }
    }
    keyboard.held = held;
    mouse.held = mouse_held;
    mouse.x = mouse_x;
    mouse.y = mouse_y;
    return typed;
}

} // namespace window
