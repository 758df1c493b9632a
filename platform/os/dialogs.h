// Native file dialogs and message boxes. Every call blocks the frame until the user answers.
// On Linux they are GTK 3 dialogs; tests install ScriptedDialogs with prepared answers.
#pragma once
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace os {

// A named filter; extensions without the dot, matched case-insensitively. An entry "*" matches all.
struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;
};

struct SaveRequest {
    std::string suggested_name;
    std::vector<FileFilter> filters;
    std::optional<std::filesystem::path> start_folder;
    std::string title;  // the dialog's title, already translated
};

struct Dialogs {
    virtual ~Dialogs() = default;
    // The chosen file, or nothing when cancelled; `title` (already translated) heads the dialog.
    virtual std::optional<std::filesystem::path> pick_file(const std::vector<FileFilter>& filters,
                                                           const std::string& title) = 0;
    std::optional<std::filesystem::path> pick_file(const std::vector<FileFilter>& filters) {
        return pick_file(filters, std::string());
    }
    // The chosen target; the extension of the first filter is appended when missing, and
    // overwriting an existing file (also one named only with the appended extension) is confirmed
    // by the dialog itself: a target that exists is returned only after the user agreed.
    virtual std::optional<std::filesystem::path> save_file(const SaveRequest& request) = 0;
    virtual void show_error(const std::string& title, const std::string& text) = 0;
    virtual bool ask_yes_no(const std::string& title, const std::string& text) = 0;
};

// The dialogs the program uses, as a resource: the native ones, or a script in tests.
struct NativeDialogs {
    std::unique_ptr<Dialogs> dialogs;
};

// The desktop's dialogs; nullptr-safe to create without a display (every call then cancels).
[[nodiscard]] std::unique_ptr<Dialogs> make_native_dialogs();

// Appends ".ext" of the first filter's first extension when the path has none of the filter's.
[[nodiscard]] std::filesystem::path with_default_extension(std::filesystem::path path, const std::vector<FileFilter>& filters);
// True when the file name's extension is one of the filter's (case-insensitive, "*" matches all).
[[nodiscard]] bool filter_matches(const FileFilter& filter, const std::filesystem::path& path);

// Answers prepared by a test, taken in order; a missing answer means cancel / no.
struct ScriptedDialogs final : Dialogs {
    std::deque<std::optional<std::filesystem::path>> file_answers;
    std::deque<bool> yes_no_answers;
    std::vector<std::string> shown_errors;
    std::vector<std::vector<FileFilter>> filters_seen;
    std::vector<std::string> titles_seen;  // of the file dialogs, in order
    std::vector<SaveRequest> save_requests;
    // The dialog's overwrite question for a target that exists: answered with this, and the
    // targets asked about recorded.
    bool confirm_overwrite = true;
    std::vector<std::filesystem::path> overwrite_questions;
    // Runs while each dialog is open, before it answers: what the user does meanwhile elsewhere.
    std::function<void()> while_open;

    using Dialogs::pick_file;
    std::optional<std::filesystem::path> pick_file(const std::vector<FileFilter>& filters,
                                                   const std::string& title) override;
    std::optional<std::filesystem::path> save_file(const SaveRequest& request) override;
    void show_error(const std::string& title, const std::string& text) override;
    bool ask_yes_no(const std::string& title, const std::string& text) override;
};

} // namespace os
