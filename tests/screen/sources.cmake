# Every screen test holds the one display (RESOURCE_LOCK display): they run one at a time, while the
# headless suites run beside them on the other cores. Their COST starts them first, so that the long
# line of screen tests begins at once and the short headless tests fill in around it.

# The whole program under a display (Xvfb in `make test`), through its automatic screenshots.
if(VX_BUILD_TESTS)
  foreach(mode IN ITEMS single first burst shell)
    add_test(NAME screen.screenshot_${mode}
             COMMAND ${PROJECT_SOURCE_DIR}/tests/screen/run_screenshot.sh $<TARGET_FILE:velmorandix> ${mode})
    set_tests_properties(screen.screenshot_${mode} PROPERTIES LABELS screen TIMEOUT 240 RESOURCE_LOCK display COST 100)
  endforeach()

  # Renderer scenes in a real window, probed pixel by pixel.
  add_executable(vx_render_screen_tests tests/screen/render_scene_test.cpp)
  target_link_libraries(vx_render_screen_tests PRIVATE vx_app GTest::gtest_main vx_warnings)
  # Two rasteriser threads each: llvmpipe takes every core by default, and eight test processes
  # doing so at once starve the program's own timed screen tests.
  gtest_discover_tests(vx_render_screen_tests PROPERTIES LABELS screen TIMEOUT 300 RESOURCE_LOCK display COST 100 ENVIRONMENT LP_NUM_THREADS=2
                       DISCOVERY_TIMEOUT 120)

  # The whole program built as `run` builds it, driven through scripted dialogs.
  # The user's clicks and keys sent through the X server (XTest), for the input made while the
  # program cannot answer.
  vx_require_pkg(XTST xtst libxtst-dev)
  vx_require_pkg(X11 x11 libx11-dev)
  add_executable(vx_program_screen_tests tests/screen/program_test.cpp tests/screen/input_while_busy_screen_test.cpp
                 tests/screen/x_input.cpp)
  target_link_libraries(vx_program_screen_tests PRIVATE vx_app occt_test_shapes PkgConfig::XTST PkgConfig::X11 GTest::gtest_main
                        vx_warnings)
  target_include_directories(vx_program_screen_tests SYSTEM PRIVATE ${IMGUI_INCLUDE_DIR}/backends)
  gtest_discover_tests(vx_program_screen_tests PROPERTIES LABELS screen TIMEOUT 300 RESOURCE_LOCK display COST 100
                       DISCOVERY_TIMEOUT 120)

  # The simulation window playing over a model in the whole program.
  add_executable(vx_sim_screen_tests tests/screen/sim_window_screen_test.cpp)
  target_link_libraries(vx_sim_screen_tests PRIVATE vx_app occt_test_shapes GTest::gtest_main vx_warnings)
  target_include_directories(vx_sim_screen_tests SYSTEM PRIVATE ${IMGUI_INCLUDE_DIR}/backends)
  gtest_discover_tests(vx_sim_screen_tests PROPERTIES LABELS screen TIMEOUT 300 RESOURCE_LOCK display COST 100
                       DISCOVERY_TIMEOUT 120)

  # The measurement dialogs over a model, driven through the GUI's GLFW callbacks.
  add_executable(vx_dialogs_screen_tests tests/screen/dialogs_screen_test.cpp)
  target_include_directories(vx_dialogs_screen_tests SYSTEM PRIVATE ${IMGUI_INCLUDE_DIR}/backends)
  target_link_libraries(vx_dialogs_screen_tests PRIVATE vx_app occt_test_shapes GTest::gtest_main vx_warnings)
  gtest_discover_tests(vx_dialogs_screen_tests PROPERTIES LABELS screen TIMEOUT 300 RESOURCE_LOCK display COST 100
                       DISCOVERY_TIMEOUT 120)
endif()

# The viewport's ground, axes, work-offset triad and scan over a model in the whole program.
if(VX_BUILD_TESTS)
  add_executable(vx_scene_screen_tests tests/screen/scene_screen_test.cpp tests/screen/pick_markers_screen_test.cpp)
  target_include_directories(vx_scene_screen_tests SYSTEM PRIVATE ${IMGUI_INCLUDE_DIR}/backends)
  target_link_libraries(vx_scene_screen_tests PRIVATE vx_app occt_test_shapes GTest::gtest_main vx_warnings)
  gtest_discover_tests(vx_scene_screen_tests PROPERTIES LABELS screen TIMEOUT 300 RESOURCE_LOCK display COST 100
                       DISCOVERY_TIMEOUT 120)

  # From clicks on a model to the saved program of three controls, through the GUI.
  add_executable(vx_generate_screen_tests tests/screen/generate_program_test.cpp)
  target_link_libraries(vx_generate_screen_tests PRIVATE vx_app occt_test_shapes GTest::gtest_main vx_warnings)
  gtest_discover_tests(vx_generate_screen_tests PROPERTIES LABELS screen TIMEOUT 300 RESOURCE_LOCK display COST 100
                       DISCOVERY_TIMEOUT 120)

  # The machine library window driven by clicks in the whole program.
  add_executable(vx_machine_library_screen_tests tests/screen/machine_library_screen_test.cpp)
  target_link_libraries(vx_machine_library_screen_tests PRIVATE vx_app GTest::gtest_main vx_warnings)
  # Its clicks reach the GUI through the GLFW backend's own callbacks.
  target_include_directories(vx_machine_library_screen_tests SYSTEM PRIVATE ${IMGUI_INCLUDE_DIR}/backends)
  # The probe section reads the sample inventory the build puts beside the executables.
  target_compile_definitions(vx_machine_library_screen_tests PRIVATE VX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_dependencies(vx_machine_library_screen_tests vx_probe_inventory)
  gtest_discover_tests(vx_machine_library_screen_tests PROPERTIES LABELS screen TIMEOUT 300 RESOURCE_LOCK display COST 100
                       DISCOVERY_TIMEOUT 120)
endif()

# The plan tree of the left panel in the whole program, in the light and dark themes and English.
if(VX_BUILD_TESTS)
  add_executable(vx_plan_tree_screen_tests tests/screen/plan_tree_screen_test.cpp)
  target_link_libraries(vx_plan_tree_screen_tests PRIVATE vx_app GTest::gtest_main vx_warnings)
  set_property(SOURCE tests/screen/plan_tree_screen_test.cpp APPEND PROPERTY COMPILE_DEFINITIONS
               VX_GOLDEN_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures/golden_programs")
  gtest_discover_tests(vx_plan_tree_screen_tests PROPERTIES LABELS screen TIMEOUT 300 RESOURCE_LOCK display COST 100
                       DISCOVERY_TIMEOUT 120)
endif()

# The measurement results window over the drilled box: report import, colours, best fit, tables,
# exports checked by outside readers, and a PLY scan.
if(VX_BUILD_TESTS)
  add_executable(vx_results_screen_tests tests/screen/results_screen_test.cpp tests/results/report_export_oracles.cpp)
  target_include_directories(vx_results_screen_tests SYSTEM PRIVATE ${IMGUI_INCLUDE_DIR}/backends)
  target_compile_definitions(vx_results_screen_tests PRIVATE VX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(vx_results_screen_tests PRIVATE vx_app occt_test_shapes GTest::gtest_main vx_warnings)
  gtest_discover_tests(vx_results_screen_tests PROPERTIES LABELS screen TIMEOUT 300 RESOURCE_LOCK display COST 100
                       DISCOVERY_TIMEOUT 120)
endif()

# The left panel's plan sections over a model, driven through the GUI's GLFW callbacks.
if(VX_BUILD_TESTS)
  add_executable(vx_plan_sections_screen_tests tests/screen/plan_sections_screen_test.cpp)
  target_include_directories(vx_plan_sections_screen_tests SYSTEM PRIVATE ${IMGUI_INCLUDE_DIR}/backends)
  target_link_libraries(vx_plan_sections_screen_tests PRIVATE vx_app occt_test_shapes GTest::gtest_main vx_warnings)
  gtest_discover_tests(vx_plan_sections_screen_tests PROPERTIES LABELS screen TIMEOUT 300 RESOURCE_LOCK display COST 100
                       DISCOVERY_TIMEOUT 120)
endif()

# The viewport's highlights, measuring aids and GIF recordings in the whole program.
if(VX_BUILD_TESTS)
  add_executable(vx_viewport_screen_tests tests/screen/viewport_screen_test.cpp)
  target_include_directories(vx_viewport_screen_tests SYSTEM PRIVATE ${IMGUI_INCLUDE_DIR}/backends ${GIF_INCLUDE_DIR})
  target_link_libraries(vx_viewport_screen_tests PRIVATE vx_app occt_test_shapes ${GIF_LIBRARY} GTest::gtest_main vx_warnings)
  gtest_discover_tests(vx_viewport_screen_tests PROPERTIES LABELS screen TIMEOUT 300 RESOURCE_LOCK display COST 100 ENVIRONMENT LP_NUM_THREADS=2
                       DISCOVERY_TIMEOUT 120)
endif()

# Every screen test program that opens the program's windows runs once more in English, where any
# Turkish text shown without a row fails the run.
if(VX_BUILD_TESTS)
  function(vx_screen_tests_in_english target)
    target_sources(${target} PRIVATE tests/screen/missing_translation_check.cpp)
    gtest_discover_tests(${target} TEST_SUFFIX .english PROPERTIES LABELS screen TIMEOUT 300 RESOURCE_LOCK display COST 100
                         ENVIRONMENT "VX_LANGUAGE=en;LP_NUM_THREADS=2" DISCOVERY_TIMEOUT 120)
  endfunction()
  foreach(target IN ITEMS vx_program_screen_tests vx_sim_screen_tests vx_dialogs_screen_tests vx_scene_screen_tests
                          vx_generate_screen_tests vx_plan_tree_screen_tests vx_plan_sections_screen_tests
                          vx_viewport_screen_tests vx_machine_library_screen_tests vx_results_screen_tests)
    vx_screen_tests_in_english(${target})
  endforeach()
endif()

# Every window, popup, menu and main tooltip of the program in three languages and two themes, audited
# from what the GUI drew: inside the main window, not cut off, text readable on its ground.
if(VX_BUILD_TESTS)
  add_executable(vx_every_window_screen_tests tests/screen/every_window_screen_test.cpp)
  target_include_directories(vx_every_window_screen_tests SYSTEM PRIVATE ${IMGUI_INCLUDE_DIR}/backends)
  target_link_libraries(vx_every_window_screen_tests PRIVATE vx_app occt_test_shapes GTest::gtest_main vx_warnings)
  target_compile_definitions(vx_every_window_screen_tests PRIVATE VX_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_test(NAME screen.every_window COMMAND vx_every_window_screen_tests)
  # About 20 minutes on a busy shared machine (the 3D view is drawn by the software renderer every frame).
  set_tests_properties(screen.every_window PROPERTIES LABELS screen TIMEOUT 2400 RESOURCE_LOCK display COST 1000 ENVIRONMENT LP_NUM_THREADS=2)
endif()
