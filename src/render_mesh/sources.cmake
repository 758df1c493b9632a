target_sources(vx_core PRIVATE
  src/render_mesh/model_bounds.cpp
  src/render_mesh/camera_control.cpp
  src/render_mesh/view_quality.cpp
  src/render_mesh/scene_setup.cpp
  src/render_mesh/model_mesh.cpp
  src/render_mesh/point_scene.cpp
  src/render_mesh/temp_pick_markers.cpp
)
target_sources(vx_app PRIVATE
  src/render_mesh/camera_control_system.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/render_mesh/camera_control_test.cpp
  tests/render_mesh/view_quality_test.cpp
  tests/render_mesh/model_mesh_test.cpp
  tests/render_mesh/point_scene_test.cpp
  tests/render_mesh/temp_pick_markers_test.cpp
)
