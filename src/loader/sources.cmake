target_sources(vx_core PRIVATE
  src/loader/loaded_mesh.cpp
  src/loader/stl_reader.cpp
  src/loader/load_model.cpp
  src/loader/model_file.cpp
)
target_link_libraries(vx_core PRIVATE ICU::uc)
list(APPEND VX_CORE_TEST_SOURCES
    tests/loader/stl_reader_test.cpp
    tests/loader/load_model_test.cpp
    tests/loader/model_file_test.cpp
)
