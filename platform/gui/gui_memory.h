// Temporary widget memory of one GUI context: small values kept between frames under fixed keys
// (the accent colour, remembered group widths, a pending-press flag). Nothing is saved to disk.
#pragma once
#include "platform/gui/color32.h"

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace gui {

// A fixed key: a name, and for families of values a group and a position inside it.
struct MemoryKey {
    std::string name;
    std::uint32_t group = 0;
    std::uint32_t position = 0;
    auto operator<=>(const MemoryKey&) const = default;
};

class GuiMemory {
public:
    // The value stored under `key`, or nothing when none is stored or it was stored as another type.
    template <typename T>
    [[nodiscard]] std::optional<T> get(const MemoryKey& key) const {
        static_assert(is_storable<T>, "GuiMemory stores Color32, float, double, bool and u64");
        const auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        if (const T* value = std::get_if<T>(&it->second)) return *value;
        return std::nullopt;
    }

    // Stores `value` under `key`, replacing what was there (whatever its type).
    template <typename T>
    void set(MemoryKey key, T value) {
        static_assert(is_storable<T>, "GuiMemory stores Color32, float, double, bool and u64");
        values_.insert_or_assign(std::move(key), Value{value});
    }

    void remove(const MemoryKey& key) { values_.erase(key); }
    void clear() { values_.clear(); }
    [[nodiscard]] std::size_t size() const { return values_.size(); }

private:
    using Value = std::variant<Color32, float, bool, double, std::uint64_t>;
    template <typename T>
    static constexpr bool is_storable = std::is_same_v<T, Color32> || std::is_same_v<T, float> ||
                                        std::is_same_v<T, bool> || std::is_same_v<T, double> ||
                                        std::is_same_v<T, std::uint64_t>;

    std::map<MemoryKey, Value> values_;
};

} // namespace gui
