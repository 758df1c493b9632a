/*
 * Builds the save request for a finished recording and returns the dialog's answer unchanged.
 */
#include "recorder/gif_save_dialog.h"

#include "app/project_files.h"
#include "i18n/translate.h"
#include "platform/os/dialogs.h"

#include <fmt/format.h>

std::optional<std::filesystem::path> ask_gif_save_path(os::Dialogs& dialogs, const AppStateRes& state) {
    // Only the suffix is translated; the project's base name goes in as it is.
    return dialogs.save_file(os::SaveRequest{fmt::format("{}_{}.gif", project_base_name(state), tr("simulasyon")),
                                             {{tr("GIF animasyonu"), {"gif"}}},
                                             std::nullopt,
                                             tr("Simülasyon kaydını GIF olarak kaydet")});
}
