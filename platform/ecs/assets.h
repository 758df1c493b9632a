// Asset stores: values shared by handle. A handle counts as a reference; once the last handle is
// gone the asset is released at the end of the frame, and the renderer is told so it frees its
// GPU copy. get_mut marks the asset modified so the renderer uploads it again.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace ecs {

template <typename T>
class Assets;

template <typename T>
class Handle {
public:
    Handle() = default;
    [[nodiscard]] std::uint64_t id() const { return token_ ? *token_ : 0; }
    [[nodiscard]] bool is_valid() const { return token_ != nullptr; }
    bool operator==(const Handle& other) const { return id() == other.id(); }

private:
    friend class Assets<T>;
    explicit Handle(std::shared_ptr<const std::uint64_t> token) : token_(std::move(token)) {}
    std::shared_ptr<const std::uint64_t> token_;
};

template <typename T>
class Assets {
public:
    Handle<T> add(T value) {
        const std::uint64_t id = next_id_++;
        auto token = std::make_shared<const std::uint64_t>(id);
        entries_.emplace(id, Entry{std::move(value), token, true});
        return Handle<T>(token);
    }
    [[nodiscard]] const T* get(const Handle<T>& h) const {
        auto it = entries_.find(h.id());
        return it == entries_.end() ? nullptr : &it->second.value;
    }
    [[nodiscard]] const T* get(std::uint64_t id) const {
        auto it = entries_.find(id);
        return it == entries_.end() ? nullptr : &it->second.value;
    }
    // Mutable access; marks the asset modified.
    [[nodiscard]] T* get_mut(const Handle<T>& h) {
        auto it = entries_.find(h.id());
        if (it == entries_.end()) return nullptr;
        it->second.modified = true;
        return &it->second.value;
    }
    // Mutable access that leaves the modified mark alone, for the renderer's own bookkeeping
    // (dropping the CPU copy of an uploaded render-only asset must not cause another upload).
    [[nodiscard]] T* get_mut_untracked(std::uint64_t id) {
        auto it = entries_.find(id);
        return it == entries_.end() ? nullptr : &it->second.value;
    }
    [[nodiscard]] std::size_t size() const { return entries_.size(); }

    // Ids added or modified since the last call, for the renderer's upload.
    std::vector<std::uint64_t> take_modified() {
        std::vector<std::uint64_t> out;
        for (auto& [id, entry] : entries_) {
            if (entry.modified) out.push_back(id);
            entry.modified = false;
        }
        return out;
    }
    // Ids released since the last call, for the renderer to free their GPU copies.
    std::vector<std::uint64_t> take_removed() { return std::exchange(removed_, {}); }

    // Releases every asset whose last handle is gone; the app calls this once per frame.
    void collect_unused() {
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->second.token.expired()) {
                removed_.push_back(it->first);
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }

    template <typename F>
    void for_each(F&& f) const {
        for (const auto& [id, entry] : entries_) f(id, entry.value);
    }

private:
    struct Entry {
        T value;
        std::weak_ptr<const std::uint64_t> token;
        bool modified = false;
    };
    std::map<std::uint64_t, Entry> entries_;
    std::vector<std::uint64_t> removed_;
    std::uint64_t next_id_ = 1;
};

} // namespace ecs
