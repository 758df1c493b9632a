/*
 * Holds the file extension rules and the dialogs that answer from a script. A scripted file dialog
 * records its request, runs while_open, and only then takes its answer, so the callback can still
 * queue one.
 */
#include "platform/os/dialogs.h"

#include <algorithm>
#include <cctype>

namespace os {
namespace {

std::string lower_ascii(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

template <typename T>
std::optional<T> take_front(std::deque<T>& answers) {
    if (answers.empty()) return std::nullopt;
    T value = std::move(answers.front());
    answers.pop_front();
    return value;
}

} // namespace

bool filter_matches(const FileFilter& filter, const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // extension() includes the dot, so ".STL" becomes "STL" here and "stl" below.
    if (!ext.empty()) ext.erase(0, 1);
    ext = lower_ascii(ext);
    return std::any_of(filter.extensions.begin(), filter.extensions.end(), [&](const std::string& e) {
        return e == "*" || (!ext.empty() && lower_ascii(e) == ext);
    });
}

std::filesystem::path with_default_extension(std::filesystem::path path, const std::vector<FileFilter>& filters) {
    if (filters.empty() || filters.front().extensions.empty()) return path;
    const FileFilter& first = filters.front();
    // With "stl" and "obj" in the first filter, "part" becomes "part.stl", "part.OBJ" stays, and
    // "part.v2" becomes "part.v2.stl", since the extension is appended and does not replace one.
    if (filter_matches(first, path) || first.extensions.front() == "*") return path;
    path += "." + first.extensions.front();
    return path;
}

std::optional<std::filesystem::path> ScriptedDialogs::pick_file(const std::vector<FileFilter>& filters,
                                                                const std::string& title) {
    filters_seen.push_back(filters);
    titles_seen.push_back(title);
    if (while_open) while_open();
    auto answer = take_front(file_answers);
    // The outer optional is empty when the script has run out, the inner one when the test
    // prepared a cancel; both come back as nothing.
    return answer ? *answer : std::nullopt;
}

std::optional<std::filesystem::path> ScriptedDialogs::save_file(const SaveRequest& request) {
    save_requests.push_back(request);
    titles_seen.push_back(request.title);
    if (while_open) while_open();
    auto answer = take_front(file_answers);
    if (!answer || !*answer) return std::nullopt;
    std::filesystem::path target = with_default_extension(**answer, request.filters);
    std::error_code error;
    // Checks the completed name, so an answer "part" asks about an existing "part.stl". The
    // error_code overload reports a failed lookup as false and does not throw.
    if (std::filesystem::exists(target, error)) {
        overwrite_questions.push_back(target);
        if (!confirm_overwrite) return std::nullopt;
    }
    return target;
}

void ScriptedDialogs::show_error(const std::string& title, const std::string& text) {
    shown_errors.push_back(title + ": " + text);
    if (while_open) while_open();
}

bool ScriptedDialogs::ask_yes_no(const std::string&, const std::string&) {
    if (while_open) while_open();
    return take_front(yes_no_answers).value_or(false);
}

} // namespace os
