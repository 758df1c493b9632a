#include "recorder/gif_save_dialog.h"

#include "app/project_files.h"
#include "i18n/translate.h"
#include "platform/os/dialogs.h"

std::optional<std::filesystem::path> ask_gif_save_path(os::Dialogs& dialogs, const AppStateRes& state) {
    return dialogs.save_file(os::SaveRequest{project_base_name(state) + "_simulasyon.gif",
                                             {{tr("GIF animasyonu"), {"gif"}}},
                                             std::nullopt,
                                             tr("Simülasyon kaydını GIF olarak kaydet")});
}
