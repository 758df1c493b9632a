# What the GUI draws over and around the 3D viewport: navigation toolbar, view cube, pointer cards,
# coordinate readout, status hint and the home view.
target_sources(vx_core PRIVATE
  src/ui/viewport/home_view.cpp
  src/ui/viewport/pointer_texts.cpp
  src/ui/viewport/status_hint.cpp
  src/ui/viewport/view_controls.cpp
  src/ui/viewport/view_cube_geometry.cpp
)
target_sources(vx_app PRIVATE
  src/ui/viewport/gif_button.cpp
  src/ui/viewport/nav_toolbar.cpp
  src/ui/viewport/pointer_cards.cpp
  src/ui/viewport/view_cube.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/ui/viewport/home_view_test.cpp
  tests/ui/viewport/pointer_texts_test.cpp
  tests/ui/viewport/status_hint_test.cpp
  tests/ui/viewport/view_controls_test.cpp
  tests/ui/viewport/view_cube_geometry_test.cpp
)
list(APPEND VX_APP_TEST_SOURCES
  tests/ui/viewport/framing_gui_test.cpp
  tests/ui/viewport/nav_toolbar_gui_test.cpp
  tests/ui/viewport/pointer_gui_test.cpp
  tests/ui/viewport/view_cube_gui_test.cpp
)
