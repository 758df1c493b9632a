# Precompiled headers: the standard library and fmt for every library of ours, ImGui for the GUI
# layers, GoogleTest for the test suites. Only headers from outside the tree go in; a header of ours
# that forgets a standard include shows in a build with -DVX_PRECOMPILED_HEADERS=OFF.
# OpenCASCADE stays out: only occt_import sees it. The compiler cache needs the sloppiness
# pch_defines,time_macros to cache files built with them.
option(VX_PRECOMPILED_HEADERS "Precompile the heavy library headers" ON)
if(NOT VX_PRECOMPILED_HEADERS)
  return()
endif()

set(VX_PCH_STANDARD
  <algorithm> <array> <chrono> <cmath> <cstdint> <deque> <filesystem> <functional> <limits> <map>
  <memory> <optional> <set> <span> <string> <string_view> <unordered_map> <utility> <variant> <vector>
  <fmt/format.h>)

target_precompile_headers(vx_base PRIVATE ${VX_PCH_STANDARD})
target_precompile_headers(vx_core PRIVATE ${VX_PCH_STANDARD})
target_precompile_headers(vx_platform PRIVATE ${VX_PCH_STANDARD} <imgui.h>)
target_precompile_headers(vx_app PRIVATE ${VX_PCH_STANDARD} <imgui.h>)
# ImGui's own backend sources are compiled as their authors wrote them.
set_source_files_properties(${IMGUI_BACKENDS_DIR}/imgui_impl_glfw.cpp ${IMGUI_BACKENDS_DIR}/imgui_impl_opengl3.cpp
  TARGET_DIRECTORY vx_platform PROPERTIES SKIP_PRECOMPILE_HEADERS ON)

if(TARGET vx_core_tests)
  target_precompile_headers(vx_core_tests PRIVATE ${VX_PCH_STANDARD} <gtest/gtest.h> <gmock/gmock.h>)
endif()
if(TARGET vx_app_tests)
  target_precompile_headers(vx_app_tests PRIVATE ${VX_PCH_STANDARD} <imgui.h> <gtest/gtest.h> <gmock/gmock.h>)
endif()
