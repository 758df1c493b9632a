/*
 * Turns JSON text into a tree or into a flat list of events. Both ways start with
 * scan_json_syntax, which decides whether the text is valid and where it fails; run_sax then lets
 * nlohmann walk the text, and LimitedSax passes what it finds to a sink. TreeSink builds the Json
 * value, while EventSink records events with byte offsets. Those offsets rest on one counter,
 * taken, which CountingIterator raises for each byte consumed and EventSink reads while the parse
 * is running.
 */
#include "project/json_document.h"

#include "project/json_syntax_scan.h"

#include <nlohmann/json.hpp>

#include <cassert>
#include <iterator>

namespace {

// Input iterator over the text that counts the bytes nlohmann's lexer has taken, so that every
// event knows where its token ends.
class CountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator() = default;
    // The counter lives outside the iterator because iterators are passed by value; a count held
    // inside would stay behind in a copy.
    CountingIterator(const char* at, std::size_t* taken) : at_(at), taken_(taken) {}

    reference operator*() const { return *at_; }
    CountingIterator& operator++() {
        ++at_;
        ++*taken_;
        return *this;
    }
    // Goes through the prefix form, so a byte is counted once whichever form is used.
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingIterator& other) const { return at_ == other.at_; }

private:
    const char* at_ = nullptr;
    std::size_t* taken_ = nullptr;
};

// The SAX interface of nlohmann, narrowed to what our readers need: the nesting limit, "-0" as the
// double -0.0 (nlohmann reads it as the integer 0), and a stop at the first failure.
template <typename Sink>
class LimitedSax : public nlohmann::json_sax<Json> {
public:
    explicit LimitedSax(Sink& sink) : sink_(sink) {}

    bool null() override { return sink_.scalar(Json(nullptr), JsonEventKind::Null); }
    bool boolean(bool value) override { return sink_.scalar(Json(value), JsonEventKind::Boolean); }
    bool number_integer(number_integer_t value) override {
        // nlohmann gives non-negative integers as unsigned, so a signed zero can only be "-0".
        if (value == 0) return sink_.scalar(Json(-0.0), JsonEventKind::Float);
        return sink_.scalar(Json(value), JsonEventKind::Negative);
    }
    bool number_unsigned(number_unsigned_t value) override {
        return sink_.scalar(Json(value), JsonEventKind::Unsigned);
    }
    bool number_float(number_float_t value, const string_t&) override {
        return sink_.scalar(Json(value), JsonEventKind::Float);
    }
    bool string(string_t& value) override { return sink_.scalar(Json(std::move(value)), JsonEventKind::String); }
    bool binary(binary_t&) override { return false; }
    // The depth is raised before the test, so 128 open containers pass and the 129th ends the
    // parse before the sink hears of it. Arrays and objects share this one counter.
    bool start_object(std::size_t) override { return ++depth_ <= kJsonMaxDepth && sink_.begin_object(); }
    bool key(string_t& value) override { return sink_.key(value); }
    bool end_object() override {
        --depth_;
        return sink_.end_container(JsonEventKind::EndObject);
    }
    bool start_array(std::size_t) override { return ++depth_ <= kJsonMaxDepth && sink_.begin_array(); }
    bool end_array() override {
        --depth_;
        return sink_.end_container(JsonEventKind::EndArray);
    }
    // Returning false ends the parse. nlohmann's own message is dropped, because the wording and
    // place of an error come from scan_json_syntax.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    Sink& sink_;
    std::size_t depth_ = 0;
};

// Sink has to offer scalar, key, begin_object, begin_array and end_container. The result is false
// when nlohmann rejects the text, the nesting limit is passed or the sink itself returns false.
template <typename Sink>
bool run_sax(std::string_view text, Sink& sink, std::size_t& taken) {
    LimitedSax<Sink> sax(sink);
    const CountingIterator first(text.data(), &taken);
    const CountingIterator last(text.data() + text.size(), &taken);
    // The true asks for strict parsing, where only whitespace may follow the value; the false
    // makes comments an error instead of skipping them.
    return Json::sax_parse(first, last, &sax, Json::input_format_t::json, true, false);
}

// Builds the tree in place. open_ is the stack of containers not yet closed, and member_ is the
// slot of the latest key. For {"a":[1]} the object becomes the root, the key creates a null
// member, the array replaces that null and is pushed on open_, and 1 is appended to it.
class TreeSink {
public:
    explicit TreeSink(Json& root) : root_(root) {}

    bool scalar(Json value, JsonEventKind) {
        place(std::move(value));
        return true;
    }
    bool begin_object() {
        open_.push_back(place(Json::object()));
        return true;
    }
    bool begin_array() {
        open_.push_back(place(Json::array()));
        return true;
    }
    bool key(const std::string& name) {
        // operator[] finds an existing member, so a repeated key's later value replaces the earlier.
        member_ = &(*open_.back())[name];
        return true;
    }
    bool end_container(JsonEventKind) {
        open_.pop_back();
        return true;
    }

private:
    Json* place(Json value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& container = *open_.back();
        if (container.is_array()) {
            // Growing an array can move its elements, yet the pointers in open_ stay valid: a
            // container gets no new element while one of its children is still open.
            container.push_back(std::move(value));
            return &container.back();
        }
        *member_ = std::move(value);
        // Keys of a nested object overwrite member_, which is fine because the outer object
        // receives a new key before its next value.
        return member_;
    }

    Json& root_;
    std::vector<Json*> open_;
    Json* member_ = nullptr;
};

bool is_number_byte(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

JsonEvent event_of(JsonEventKind kind) {
    JsonEvent event;
    event.kind = kind;
    return event;
}

// Keeps the keys in text order, so a repeated key gives two Key events where TreeSink keeps one
// member. It only refers to the caller's text, counter and list, which must outlive it.
class EventSink {
public:
    EventSink(std::string_view text, const std::size_t& taken, std::vector<JsonEvent>& events)
        : text_(text), taken_(taken), events_(events) {}

    bool scalar(const Json& value, JsonEventKind kind) {
        JsonEvent event = event_of(kind);
        switch (kind) {
        case JsonEventKind::Boolean: event.boolean = value.get<bool>(); break;
        case JsonEventKind::Unsigned: event.unsigned_value = value.get<std::uint64_t>(); break;
        case JsonEventKind::Negative: event.negative_value = value.get<std::int64_t>(); break;
        case JsonEventKind::Float: event.float_value = value.get<double>(); break;
        case JsonEventKind::String: event.text = value.get<std::string>(); break;
        default: break;
        }
        std::size_t end = taken_;
        // The lexer reads one byte past a number before it knows the number has ended.
        const bool is_number = kind == JsonEventKind::Unsigned || kind == JsonEventKind::Negative ||
                               kind == JsonEventKind::Float;
        // In [12, 3] four bytes are taken when 12 is reported and byte 3 is the comma, so end
        // drops to 3. When a number closes the text, no extra byte was taken and the last one is a
        // digit, so end stays.
        if (is_number && end > 0 && end <= text_.size() && !is_number_byte(text_[end - 1])) --end;
        return push(std::move(event), end);
    }
    bool begin_object() { return push(event_of(JsonEventKind::BeginObject), taken_); }
    bool begin_array() { return push(event_of(JsonEventKind::BeginArray), taken_); }
    bool key(const std::string& name) {
        JsonEvent event = event_of(JsonEventKind::Key);
        event.text = name;
        return push(std::move(event), taken_);
    }
    bool end_container(JsonEventKind kind) { return push(event_of(kind), taken_); }

private:
    bool push(JsonEvent event, std::size_t end) {
        // The start is worked out from the end of the previous event by passing over separators:
        // in [12, 3] the search for the 3 starts at byte 3 and stops at byte 5.
        std::size_t begin = events_.empty() ? 0 : events_.back().end;
        while (begin < end && (text_[begin] == ' ' || text_[begin] == '\n' || text_[begin] == '\t' ||
                               text_[begin] == '\r' || text_[begin] == ',' || text_[begin] == ':')) {
            ++begin;
        }
        event.begin = begin;
        event.end = end;
        events_.push_back(std::move(event));
        return true;
    }

    std::string_view text_;
    const std::size_t& taken_;
    std::vector<JsonEvent>& events_;
};

JsonSyntaxError syntax_error_of(std::string_view text, const JsonSyntaxFault& fault) {
    return JsonSyntaxError{fault.message, json_position_of(text, fault.offset)};
}

}  // namespace

std::string JsonSyntaxError::text() const {
    return message + " at line " + std::to_string(position.line) + " column " + std::to_string(position.column);
}

JsonPosition json_position_of(std::string_view text, std::size_t offset) {
    JsonPosition position;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++position.line;
            position.column = 0;
        } else {
            ++position.column;
        }
    }
    return position;
}

std::optional<JsonSyntaxError> find_json_syntax_error(std::string_view text) {
    const std::optional<JsonSyntaxFault> fault = scan_json_syntax(text, kJsonMaxDepth);
    if (!fault) return std::nullopt;
    return syntax_error_of(text, *fault);
}

Result<Json> parse_json_document(std::string_view text) {
    // The scan decides validity and words the fault; nlohmann then builds the tree of a text the
    // scan accepted (it would skip a byte order mark and has no nesting limit of its own).
    if (const std::optional<JsonSyntaxError> error = find_json_syntax_error(text)) return fail(error->text());
    Json root;
    TreeSink sink(root);
    std::size_t taken = 0;
    if (!run_sax(text, sink, taken)) {
        // With assertions on, this stops the program; with NDEBUG the caller gets an ordinary
        // failure, placed after the last byte taken.
        assert(false && "nlohmann refused a text the syntax scan accepted");
        return fail(JsonSyntaxError{"invalid JSON", json_position_of(text, taken)}.text());
    }
    return root;
}

JsonEvents parse_json_events(std::string_view text) {
    JsonEvents result;
    const std::optional<JsonSyntaxFault> fault = scan_json_syntax(text, kJsonMaxDepth);
    std::size_t taken = 0;
    EventSink sink(text, taken, result.events);
    // The return value is left aside: on a faulty text the parse stops early, and the events
    // pushed until then are already in result.events.
    run_sax(text, sink, taken);
    // An event that ends exactly at the fault's offset is kept, since it was complete before the
    // fault.
    if (fault) {
        // Keep only what was read before the place of the fault, as a reader going through the text
        // in order would have seen it.
        std::erase_if(result.events, [&](const JsonEvent& event) { return event.end > fault->offset; });
        result.error = syntax_error_of(text, *fault);
    }
    return result;
}
