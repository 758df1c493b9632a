/*
 * Shows the dialogs through GTK 3, each one blocking in gtk_dialog_run until it is answered. The
 * public methods begin with ready(), which starts GTK on first use; when that fails they return
 * the same result as a cancel or a no. Both file choosers end in run_chooser(), which reads the
 * choice and destroys the widget. save_file() may go through several dialogs before it returns.
 */
#include "platform/os/dialogs.h"

#include <gtk/gtk.h>

namespace os {
namespace {

// "stl" → "*.[sS][tT][lL]": GTK's patterns are case-sensitive.
std::string case_insensitive_pattern(const std::string& ext) {
    // Without this case "*" would turn into "*.*", which misses names that have no dot.
    if (ext == "*") return "*";
    std::string pattern = "*.";
    for (unsigned char c : ext) {
        if (g_ascii_isalpha(c)) {
            pattern += '[';
            pattern += static_cast<char>(g_ascii_tolower(c));
            pattern += static_cast<char>(g_ascii_toupper(c));
            pattern += ']';
        } else {
            // Digits and other bytes need no pair: "3mf" becomes "*.3[mM][fF]".
            pattern += static_cast<char>(c);
        }
    }
    return pattern;
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
    for (const auto& f : filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, f.name.c_str());
        for (const auto& ext : f.extensions) gtk_file_filter_add_pattern(filter, case_insensitive_pattern(ext).c_str());
        // The new filter has a floating reference that the chooser takes over, so nothing is freed
        // here.
        gtk_file_chooser_add_filter(chooser, filter);
    }
}

// Destroying a dialog leaves work queued in GTK, and outside gtk_dialog_run nothing else here
// handles events. Without this the closed window could stay on screen.
void flush_events() {
    while (gtk_events_pending()) gtk_main_iteration();
}

class GtkDialogs final : public Dialogs {
public:

    using Dialogs::pick_file;
    std::optional<std::filesystem::path> pick_file(const std::vector<FileFilter>& filters,
                                                   const std::string& title) override {
        if (!ready()) return std::nullopt;
        // The buttons are label and response pairs in a variadic list, which the final nullptr
        // must end.
        GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                                        GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
        add_filters(GTK_FILE_CHOOSER(dialog), filters);
        return run_chooser(dialog);
    }

    std::optional<std::filesystem::path> save_file(const SaveRequest& request) override {
        if (!ready()) return std::nullopt;
        std::string name = request.suggested_name;
        std::optional<std::filesystem::path> folder = request.start_folder;
        // Each round builds a new dialog, because run_chooser() has destroyed the last one. If
        // "part" is typed and "part.stl" exists, the second round proposes "part.stl"; accepting
        // it makes GTK ask, and the target then equals the choice, which ends the loop.
        for (;;) {
            GtkWidget* dialog = gtk_file_chooser_dialog_new(request.title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                                            GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
            auto* chooser = GTK_FILE_CHOOSER(dialog);
            gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
            if (folder) gtk_file_chooser_set_current_folder(chooser, folder->c_str());
            if (!name.empty()) gtk_file_chooser_set_current_name(chooser, name.c_str());
            add_filters(chooser, request.filters);
            auto chosen = run_chooser(dialog);
            if (!chosen) return std::nullopt;
            std::filesystem::path target = with_default_extension(*chosen, request.filters);
            // GTK confirmed only the name as typed. When the added extension names another file that
            // exists, the dialog shows again with the full name, so its own confirmation asks first.
            std::error_code error;
            if (target == *chosen || !std::filesystem::exists(target, error)) return target;
            name = target.filename().string();
            folder = target.parent_path();
        }
    }

    void show_error(const std::string& title, const std::string& text) override {
        if (!ready()) return;
        // The text goes in as an argument of "%s", so a percent sign in it is not read as a format
        // directive.
        GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", text.c_str());
        gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
        gtk_dialog_run(GTK_DIALOG(dialog));
        gtk_widget_destroy(dialog);
        flush_events();
    }

    bool ask_yes_no(const std::string& title, const std::string& text) override {
        if (!ready()) return false;
        GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO, "%s", text.c_str());
        gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
        // Closing the window gives another response code and so counts as no.
        const bool yes = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_YES;
        gtk_widget_destroy(dialog);
        flush_events();
        return yes;
    }

private:
    // Takes over the dialog and destroys it whatever the response, so the caller must not use the
    // pointer afterwards.
    static std::optional<std::filesystem::path> run_chooser(GtkWidget* dialog) {
        std::optional<std::filesystem::path> chosen;
        if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
            // GTK returns a newly allocated string, which is copied into the path and then freed.
            // It is null when the choice has no local file name, and the result then stays empty
            // as for a cancel.
            if (char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
                chosen = std::filesystem::path(name);
                g_free(name);
            }
        }
        gtk_widget_destroy(dialog);
        flush_events();
        return chosen;
    }

    // GTK starts with the first dialog, not with the program: its start would delay the first frame.
    bool ready() {
        // Set before the attempt, so a failed start is remembered and not tried again with every
        // dialog.
        if (!tried_) {
            tried_ = true;
            // GTK would switch the C locale to the user's and printf-style code would then write
            // decimal commas; our numbers never depend on the locale, but keep it off all the same.
            gtk_disable_setlocale();
            // Unlike gtk_init, this returns false when no display can be opened and does not end
            // the process. The locale call has effect only when made before it.
            ready_ = gtk_init_check(nullptr, nullptr);
        }
        return ready_;
    }

    bool tried_ = false;
    bool ready_ = false;
};

} // namespace

// Touches no GTK function, so it works before GTK has started.
std::unique_ptr<Dialogs> make_native_dialogs() { return std::make_unique<GtkDialogs>(); }

} // namespace os
