target_sources(vx_core PRIVATE
  src/codegen/program_lines.cpp
  src/codegen/block_numbers.cpp
  src/codegen/probe_tool.cpp
  src/codegen/moves.cpp
  src/codegen/deviation_blocks.cpp
  src/codegen/safe_stop.cpp
  src/codegen/touch_block.cpp
  src/codegen/three_point_circle.cpp
  src/codegen/capability_checks.cpp
  src/codegen/generation_texts.cpp
  src/codegen/siemens_snippets.cpp
  src/codegen/siemens_point_section.cpp
  src/codegen/siemens_program.cpp
  src/codegen/program_writer.cpp
  src/codegen/report_lines_check.cpp
  src/codegen/generation_preconditions.cpp
  src/codegen/generation_checks.cpp
  src/codegen/model_distance.cpp
  src/codegen/touch_reach_checks.cpp
  src/codegen/program_path.cpp
  src/codegen/generate_code.cpp
  src/codegen/rotary_kinematics.cpp
  src/codegen/tilt_template.cpp
  src/codegen/tilted_plane.cpp
  src/codegen/plan_predicates.cpp
  src/codegen/operation_order.cpp
  src/codegen/wcs_section.cpp
  src/codegen/sim_path.cpp
  src/codegen/comment_translation.cpp
  src/codegen/comment_translation_tables.cpp
  src/codegen/plan_digest.cpp
  src/codegen/report_section.cpp
  src/codegen/report_masks.cpp
  src/codegen/template_writer.cpp
  src/codegen/template_writer_touch.cpp
  src/codegen/template_writer_finish.cpp
  src/codegen/program_file_type.cpp
  src/codegen/code_panel_texts.cpp
)
target_link_libraries(vx_core PRIVATE ICU::uc)
list(APPEND VX_CORE_TEST_SOURCES
  tests/codegen/code_panel_texts_test.cpp
  tests/codegen/block_numbers_test.cpp
  tests/codegen/probe_tool_test.cpp
  tests/codegen/moves_test.cpp
  tests/codegen/touch_block_test.cpp
  tests/codegen/deviation_blocks_test.cpp
  tests/codegen/three_point_circle_test.cpp
  tests/codegen/golden_blocks_test.cpp
  tests/codegen/capability_checks_test.cpp
  tests/codegen/siemens_program_test.cpp
  tests/codegen/generation_checks_test.cpp
  tests/codegen/touch_reach_checks_test.cpp
  tests/codegen/reach_parts_program_test.cpp
  tests/codegen/failure_exit_mesh_test.cpp
  tests/codegen/generation_preconditions_test.cpp
  tests/codegen/generate_code_test.cpp
  tests/codegen/golden_programs_test.cpp
  tests/codegen/no_trigger_test.cpp
  tests/codegen/approach_side_test.cpp
  tests/codegen/generation_texts_test.cpp
  tests/codegen/tilt_template_test.cpp
  tests/codegen/rotary_kinematics_test.cpp
  tests/codegen/tilted_plane_test.cpp
  tests/codegen/operation_order_test.cpp
  tests/codegen/wcs_section_test.cpp
  tests/codegen/block_texts_test.cpp
  tests/codegen/sim_path_test.cpp
  tests/codegen/comment_translation_test.cpp
  tests/codegen/plan_digest_test.cpp
  tests/codegen/report_section_test.cpp
  tests/codegen/template_writer_finish_test.cpp
  tests/codegen/template_writer_touch_test.cpp
  tests/codegen/template_writer_test.cpp
  tests/codegen/sim_path_program_test.cpp
  tests/codegen/report_round_trip_test.cpp
  tests/codegen/wcs_round_trip_test.cpp
  tests/codegen/sample_machine_programs_test.cpp
  tests/codegen/report_masks_test.cpp
)

# The NC blocks are also tested under a German and a Turkish locale (a decimal comma or a dotless i
# must never reach a program). Where the system has no such locales, they are compiled once into
# the build tree; the tests find them there through LOCPATH and skip when neither exists.
if(VX_BUILD_TESTS)
  set(VX_TEST_LOCALE_DIR ${CMAKE_BINARY_DIR}/test_locales)
  find_program(VX_LOCALEDEF localedef)
  if(VX_LOCALEDEF)
    foreach(test_locale IN ITEMS de_DE tr_TR)
      if(NOT EXISTS ${VX_TEST_LOCALE_DIR}/${test_locale}.UTF-8/LC_NUMERIC)
        message(STATUS "Compiling the ${test_locale}.UTF-8 locale for the locale tests")
        file(MAKE_DIRECTORY ${VX_TEST_LOCALE_DIR})
        execute_process(COMMAND ${VX_LOCALEDEF} -i ${test_locale} -f UTF-8 ${VX_TEST_LOCALE_DIR}/${test_locale}.UTF-8
                        OUTPUT_QUIET ERROR_QUIET)
      endif()
    endforeach()
  endif()
  set_property(SOURCE tests/codegen/golden_programs_test.cpp tests/codegen/no_trigger_test.cpp tests/codegen/approach_side_test.cpp
               tests/codegen/sample_machine_programs_test.cpp APPEND PROPERTY COMPILE_DEFINITIONS
               VX_GOLDEN_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures/golden_programs")
  set_property(SOURCE tests/codegen/comment_translation_test.cpp APPEND PROPERTY COMPILE_DEFINITIONS
               VX_GOLDEN_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures/golden_programs")
  set_property(SOURCE tests/codegen/golden_blocks_test.cpp tests/codegen/tilted_plane_test.cpp
               tests/codegen/wcs_section_test.cpp tests/nc_lang/nc_number_test.cpp
               APPEND PROPERTY COMPILE_DEFINITIONS VX_TEST_LOCALE_DIR="${VX_TEST_LOCALE_DIR}")
endif()

# Generation time for plans of 100, 1,000 and 10,000 points (make bench runs every *_bench in build/bench).
if(VX_BUILD_BENCH)
  find_package(benchmark REQUIRED)
  add_executable(codegen_bench bench/codegen_bench.cpp)
  target_link_libraries(codegen_bench PRIVATE vx_core vx_bench_support benchmark::benchmark vx_warnings)
  set_target_properties(codegen_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
