/*
 * Wraps another dialog implementation: each overridden call is forwarded unchanged, and the window
 * backend is then told to discard presses. The wrapper owns the inner dialogs but only borrows the
 * backend. The overrides share one pattern, a local guard object followed by the forwarded call,
 * so that the drop comes last.
 */
#include "platform/window/dialog_input_guard.h"

#include "platform/window/window.h"

namespace window {
namespace {

class GuardedDialogs final : public os::Dialogs {
public:
    GuardedDialogs(std::unique_ptr<os::Dialogs> inner, WindowBackend& windows) : inner_(std::move(inner)), windows_(windows) {}

    using Dialogs::pick_file;
    std::optional<std::filesystem::path> pick_file(const std::vector<os::FileFilter>& filters, const std::string& title) override {
        // The guard has to be declared before the call: its destructor runs once the result is
        // built, and also when the call throws, so no way out skips the drop.
        const AfterDialog after{windows_};
        return inner_->pick_file(filters, title);
    }
    std::optional<std::filesystem::path> save_file(const os::SaveRequest& request) override {
        const AfterDialog after{windows_};
        return inner_->save_file(request);
    }
    void show_error(const std::string& title, const std::string& text) override {
        const AfterDialog after{windows_};
        inner_->show_error(title, text);
    }
    bool ask_yes_no(const std::string& title, const std::string& text) override {
        const AfterDialog after{windows_};
        return inner_->ask_yes_no(title, text);
    }

private:
    // Runs once the dialog has returned, whichever way it returned.
    struct AfterDialog {
        WindowBackend& windows;
        ~AfterDialog() { windows.drop_input_made_during_dialog(); }
    };

    std::unique_ptr<os::Dialogs> inner_;
    WindowBackend& windows_;
};

} // namespace

std::unique_ptr<os::Dialogs> guard_dialog_input(std::unique_ptr<os::Dialogs> dialogs, WindowBackend& windows) {
    return std::make_unique<GuardedDialogs>(std::move(dialogs), windows);
}

} // namespace window
