target_sources(vx_core PRIVATE
  src/project/siphash.cpp
  src/project/utf8.cpp
  src/project/json_number_text.cpp
  src/project/json_writer.cpp
  src/project/json_syntax_scan.cpp
  src/project/json_document.cpp
  src/project/json_read.cpp
  src/project/features.cpp
  src/project/probe_point_json.cpp
  src/project/features_json.cpp
  src/project/branches_json.cpp
  src/project/tolerance_limits.cpp
  src/project/measurement_runs_json.cpp
  src/project/saved_project.cpp
  src/project/project_json.cpp
  src/project/project_digest.cpp
)
target_link_libraries(vx_core PUBLIC nlohmann_json::nlohmann_json PRIVATE ICU::uc fmt::fmt)
list(APPEND VX_CORE_TEST_SOURCES
  tests/project/siphash_test.cpp
  tests/project/json_number_text_test.cpp
  tests/project/json_writer_test.cpp
  tests/project/json_document_test.cpp
  tests/project/json_read_test.cpp
  tests/project/record_reading_test.cpp
  tests/project/project_file_test.cpp
)
