# The GUI layer: Dear ImGui 1.86 from Debian's libimgui-dev, with its GLFW and OpenGL3 backends
# compiled here from the package's sources (never copied into the repository).
# Our code includes ImGui as <imgui.h> / <imgui_internal.h> (IMGUI_INCLUDE_DIR is /usr/include/imgui),
# the same way the backend sources do.
target_sources(vx_platform PRIVATE
  platform/gui/gui_text.cpp
  platform/gui/gui_fonts.cpp
  platform/gui/gui_textures.cpp
  platform/gui/gl_texture_uploader.cpp
  platform/gui/gui_context.cpp
  platform/gui/gui_backend.cpp
  platform/gui/gui_input.cpp
  platform/gui/gui_plugin.cpp
  platform/gui/gui_test_harness.cpp
  ${IMGUI_BACKENDS_DIR}/imgui_impl_glfw.cpp
  ${IMGUI_BACKENDS_DIR}/imgui_impl_opengl3.cpp
)
target_include_directories(vx_platform SYSTEM PUBLIC ${IMGUI_INCLUDE_DIR})
target_include_directories(vx_platform SYSTEM PRIVATE ${IMGUI_INCLUDE_DIR}/backends)

# The OpenGL3 backend brings its own GL loader; ours is libepoxy, so switch the backend's loader
# off and give it epoxy's declarations. The backend files are not ours to keep warning-free.
set_source_files_properties(${IMGUI_BACKENDS_DIR}/imgui_impl_opengl3.cpp PROPERTIES
  COMPILE_DEFINITIONS IMGUI_IMPL_OPENGL_LOADER_CUSTOM
  COMPILE_OPTIONS "-include;epoxy/gl.h;-w")
set_source_files_properties(${IMGUI_BACKENDS_DIR}/imgui_impl_glfw.cpp PROPERTIES
  COMPILE_DEFINITIONS GLFW_INCLUDE_NONE
  COMPILE_OPTIONS "-w")

# libimgui.a takes stb_truetype and stb_rect_pack from Debian's libstb; the font layer uses
# stb_truetype as well, to draw the emoji exactly as ImGui draws its merged glyphs.
if(NOT TARGET PkgConfig::STB)
  vx_require_pkg(STB stb libstb-dev)
endif()
target_link_libraries(vx_platform PUBLIC ${IMGUI_LIBRARY} PRIVATE PkgConfig::STB PkgConfig::GLFW PkgConfig::EPOXY)

list(APPEND VX_APP_TEST_SOURCES
  tests/platform/gui/gui_text_test.cpp
  tests/platform/gui/gui_fonts_test.cpp
  tests/platform/gui/gui_context_test.cpp
  tests/platform/gui/gui_input_test.cpp
)
