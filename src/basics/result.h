// Result of a user action that can fail: the value, or the Turkish text to show the user.
// Test with `if (!r)`, read with `*r` or `r.error()`. The caller logs the text; nothing is thrown.
#pragma once
#include <cassert>
#include <string>
#include <utility>
#include <variant>

// Tag that carries a failure text into a Result of any value type.
struct Failure {
    std::string text;
};

[[nodiscard]] inline Failure fail(std::string text) { return Failure{std::move(text)}; }

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : content_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : content_(std::in_place_index<1>, std::move(failure.text)) {}

    [[nodiscard]] bool has_value() const { return content_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& operator*() & { assert(has_value() && "reading the value of a failed result"); return std::get<0>(content_); }
    const T& operator*() const& { assert(has_value() && "reading the value of a failed result"); return std::get<0>(content_); }
    T&& operator*() && { assert(has_value() && "reading the value of a failed result"); return std::get<0>(std::move(content_)); }
    T* operator->() { return &**this; }
    const T* operator->() const { return &**this; }

    // The failure text; empty for a success.
    [[nodiscard]] const std::string& error() const {
        static const std::string none;
        return has_value() ? none : std::get<1>(content_);
    }

private:
    std::variant<T, std::string> content_;
};

// A result with no value: success, or the failure text.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : error_(std::move(failure.text)), failed_(true) {}

    [[nodiscard]] bool has_value() const { return !failed_; }
    explicit operator bool() const { return !failed_; }
    [[nodiscard]] const std::string& error() const { return error_; }

private:
    std::string error_;
    bool failed_ = false;
};
