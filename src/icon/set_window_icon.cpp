#include "app/systems.h"
#include "icon/icon_image.h"
#include "platform/render/image.h"
#include "platform/window/window.h"

void set_window_icon(ecs::SystemContext& ctx) {
    bool& handled = ctx.local.get<bool>();
    if (handled) return;
    const auto primary = ctx.world.single<window::WindowInfo>(ecs::With<window::PrimaryWindow>{});
    if (!primary) return;
    auto* backend = ctx.get_resource<window::WindowBackend>();
    if (!backend || backend->native(primary.entity) == nullptr) return;
    const std::string_view png = app_icon_png();
    const auto image = render::decode_image(reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
    handled = true;
    if (!image) return;
    // One call sets both the title-bar and the taskbar icon; Wayland refuses it and takes the
    // icon from the desktop file instead.
    (void)backend->set_icon(primary.entity, image->width, image->height, image->rgba);
}
