target_sources(vx_core PRIVATE
  src/picking/pick_geometry.cpp
  src/picking/cursor_rays.cpp
  src/picking/pick_tools.cpp
  src/picking/grid_drag.cpp
  src/picking/pick_dispatch.cpp
  src/picking/hover.cpp
  src/picking/pick_diagnostic.cpp
)
target_link_libraries(vx_core PRIVATE fmt::fmt)
list(APPEND VX_CORE_TEST_SOURCES
  tests/picking/pick_geometry_test.cpp
  tests/picking/pick_tools_test.cpp
  tests/picking/pick_dispatch_test.cpp
  tests/picking/hover_test.cpp
)
target_sources(vx_app PRIVATE
  src/picking/picking_systems.cpp
)
