# The whole program under a display (Xvfb in `make test`), through its automatic screenshots.
if(VX_BUILD_TESTS)
  foreach(mode IN ITEMS single burst shell)
    add_test(NAME screen.screenshot_${mode}
             COMMAND ${PROJECT_SOURCE_DIR}/tests/screen/run_screenshot.sh $<TARGET_FILE:velmorandix> ${mode})
    set_tests_properties(screen.screenshot_${mode} PROPERTIES LABELS screen TIMEOUT 180)
  endforeach()
endif()
