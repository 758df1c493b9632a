target_sources(vx_core PRIVATE
  src/render_mesh/model_bounds.cpp
  src/render_mesh/camera_control.cpp
  src/render_mesh/view_quality.cpp
  src/render_mesh/scene_setup.cpp
  src/render_mesh/model_mesh.cpp
  src/render_mesh/point_scene.cpp
  src/render_mesh/temp_pick_markers.cpp
  src/render_mesh/ground.cpp
  src/render_mesh/origin_axes.cpp
  src/render_mesh/wcs_gizmo.cpp
  src/render_mesh/cloud_render.cpp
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
  tests/render_mesh/ground_test.cpp
  tests/render_mesh/origin_axes_test.cpp
  tests/render_mesh/wcs_gizmo_test.cpp
  tests/render_mesh/cloud_render_test.cpp
)
target_sources(vx_core PRIVATE
  src/render_mesh/face_highlight.cpp
  src/render_mesh/feature_edges.cpp
  src/render_mesh/feature_preview.cpp
  src/render_mesh/measure_overlays.cpp
)
target_sources(vx_app PRIVATE
  src/render_mesh/measure_overlays_system.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/render_mesh/viewport_overlays_test.cpp
)
