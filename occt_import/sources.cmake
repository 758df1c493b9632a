# The only target that sees OpenCASCADE: its headers and libraries stay PRIVATE here, and the
# program reaches it through the plain records of occt_import/occt_mesh_data.h.
set(VX_OCCT_LIBRARIES
  TKernel TKMath TKG2d TKG3d TKGeomBase TKBRep TKGeomAlgo TKTopAlgo TKShHealing TKMesh
  TKXSBase TKSTEPBase TKSTEPAttr TKSTEP209 TKSTEP TKIGES)

add_library(occt_import STATIC occt_import/import_shape.cpp occt_import/file_face_records.cpp)
target_include_directories(occt_import SYSTEM PRIVATE ${OpenCASCADE_INCLUDE_DIR})
target_link_libraries(occt_import PUBLIC vx_options PRIVATE ${VX_OCCT_LIBRARIES} vx_warnings)
target_link_libraries(vx_core PUBLIC occt_import)

# Solids made by OpenCASCADE for the import tests; linked into the test executables once they exist.
if(VX_BUILD_TESTS)
  add_library(occt_test_shapes STATIC occt_import/test_shapes.cpp occt_import/reach_test_shapes.cpp
              occt_import/agreement_test_shapes.cpp)
  target_include_directories(occt_test_shapes SYSTEM PRIVATE ${OpenCASCADE_INCLUDE_DIR})
  target_link_libraries(occt_test_shapes PUBLIC vx_options
    PRIVATE ${VX_OCCT_LIBRARIES} TKPrim TKBO TKBool TKFillet vx_warnings)
  function(vx_link_occt_test_shapes)
    foreach(suite IN ITEMS vx_core_tests vx_app_tests)
      if(TARGET ${suite})
        target_link_libraries(${suite} PRIVATE occt_test_shapes)
      endif()
    endforeach()
  endfunction()
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vx_link_occt_test_shapes)
endif()

# The bare OpenCASCADE read and mesh that the model-loading benchmark compares load_model with.
if(VX_BUILD_BENCH)
  add_library(occt_bench_peer STATIC occt_import/bare_import.cpp)
  target_include_directories(occt_bench_peer SYSTEM PRIVATE ${OpenCASCADE_INCLUDE_DIR})
  target_link_libraries(occt_bench_peer PUBLIC vx_options PRIVATE ${VX_OCCT_LIBRARIES} vx_warnings)
endif()

list(APPEND VX_CORE_TEST_SOURCES tests/occt_import/file_face_records_test.cpp)
