target_sources(vx_core PRIVATE
  src/library/library_text.cpp
  src/library/xml_text.cpp
  src/library/json_members.cpp
  src/library/cam_tool_library.cpp
  src/library/inventory_reader.cpp
  src/library/probe_library_files.cpp
  src/library/probe_selection.cpp
  src/library/probe_import.cpp
  src/library/probe_preview.cpp
  src/library/control_detection.cpp
  src/library/cam_machine_import.cpp
  src/library/xml_machine_reader.cpp
  src/library/machine_library_actions.cpp
  src/library/machine_library_edits.cpp
  src/library/machine_editor_rules.cpp
)
target_link_libraries(vx_core PRIVATE pugixml::pugixml nlohmann_json::nlohmann_json ICU::uc fmt::fmt)
list(APPEND VX_CORE_TEST_SOURCES
  tests/library/cam_tool_library_test.cpp
  tests/library/inventory_reader_test.cpp
  tests/library/probe_library_test.cpp
  tests/library/probe_preview_test.cpp
  tests/library/control_detection_test.cpp
  tests/library/cam_machine_import_test.cpp
  tests/library/xml_machine_reader_test.cpp
  tests/library/machine_library_actions_test.cpp
  tests/library/machine_library_edits_test.cpp
  tests/library/machine_editor_rules_test.cpp
  tests/library/library_texts_test.cpp
)

# The sample probe inventory goes beside the program, where the probe library looks for it first.
add_custom_target(vx_probe_inventory ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/assets/library $<TARGET_FILE_DIR:velmorandix>/library
  COMMENT "Sample probe inventory beside the program")
add_dependencies(velmorandix vx_probe_inventory)
