target_sources(vx_core PRIVATE
  src/loader/loaded_mesh.cpp
  src/loader/stl_reader.cpp
  src/loader/load_model.cpp
  src/loader/model_file.cpp
  src/loader/import_record.cpp
  src/loader/import_job.cpp
  src/loader/import_worker.cpp
  src/loader/import_worker_run.cpp
  src/loader/out_of_memory_watch.cpp
  src/loader/model_load_job.cpp
)
target_link_libraries(vx_core PRIVATE ICU::uc)
# The import worker the program starts for STEP and IGES files. Only what the import needs is
# linked, and a library nothing refers to is dropped: its start is what a user waits for first.
add_executable(velmorandix-import src/loader/import_worker_main.cpp)
target_link_libraries(velmorandix-import PRIVATE vx_core vx_warnings)
target_link_options(velmorandix-import PRIVATE -Wl,--as-needed -Wl,-O1)
add_dependencies(velmorandix velmorandix-import)

list(APPEND VX_CORE_TEST_SOURCES
    tests/loader/stl_reader_test.cpp
    tests/loader/load_model_test.cpp
    tests/loader/model_file_test.cpp
    tests/loader/import_record_test.cpp
    tests/loader/import_job_test.cpp
    tests/loader/damaged_cad_test.cpp
    tests/loader/out_of_memory_watch_test.cpp
)

# Tests that start the import worker need the program binary: its path as VX_PROGRAM_PATH, the lean
# worker's as VX_IMPORT_WORKER_PATH, and both built before them.
if(VX_BUILD_TESTS)
  function(vx_give_tests_the_program)
    get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(test_target IN LISTS targets)
      if(test_target MATCHES "^vx_.*_tests$")
        target_compile_definitions(${test_target} PRIVATE VX_PROGRAM_PATH="$<TARGET_FILE:velmorandix>")
        add_dependencies(${test_target} velmorandix)
      endif()
    endforeach()
  endfunction()
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vx_give_tests_the_program)
  # Only the worker tests start the lean worker; the other test files keep their compile flags.
  set_property(SOURCE tests/loader/damaged_cad_test.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    VX_IMPORT_WORKER_PATH="$<TARGET_FILE:velmorandix-import>")
endif()
