# Benchmarks against peer libraries; built only with -DVX_BUILD_BENCH=ON (make bench), whose
# install step (scripts/install-bench-deps.sh) brings the peers. Every executable lands in
# ${CMAKE_BINARY_DIR}/bench and is named *_bench, which is what make bench runs.
if(NOT VX_BUILD_BENCH)
  return()
endif()

find_package(benchmark REQUIRED)
find_package(embree 3 QUIET)
if(NOT embree_FOUND)
  message(FATAL_ERROR "Embree 3 not found: install libembree-dev (scripts/install-bench-deps.sh)")
endif()
find_package(CGAL QUIET)
if(NOT CGAL_FOUND)
  message(FATAL_ERROR "CGAL not found: install libcgal-dev (scripts/install-bench-deps.sh)")
endif()

add_library(vx_bench_support STATIC bench/bench_support.cpp)
target_link_libraries(vx_bench_support PUBLIC vx_core benchmark::benchmark fmt::fmt PRIVATE vx_warnings)
# The shared data folder is looked up beside the source tree unless VX_SHARED_DATA_DIR names it.
target_compile_definitions(vx_bench_support PRIVATE VX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

function(vx_add_bench name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE vx_bench_support vx_warnings)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

vx_add_bench(bvh_bench bench/bvh_bench.cpp)
target_link_libraries(bvh_bench PRIVATE embree CGAL::CGAL)

find_package(assimp QUIET)
if(NOT assimp_FOUND)
  message(FATAL_ERROR "assimp not found: install libassimp-dev (scripts/install-bench-deps.sh)")
endif()

vx_add_bench(model_load_bench bench/model_load_bench.cpp)
target_link_libraries(model_load_bench PRIVATE occt_bench_peer assimp::assimp)
# The program's own loading road starts the lean import worker the program finds beside itself.
target_compile_definitions(model_load_bench PRIVATE VX_IMPORT_WORKER_PATH="$<TARGET_FILE:velmorandix-import>")
add_dependencies(model_load_bench velmorandix-import)
# The peer once more, in a fresh process per repetition, for the rows of the worker road.
add_executable(occt_peer_once bench/occt_peer_once.cpp)
target_link_libraries(occt_peer_once PRIVATE occt_bench_peer vx_core vx_warnings)
set_target_properties(occt_peer_once PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_compile_definitions(model_load_bench PRIVATE VX_OCCT_PEER_ONCE_PATH="$<TARGET_FILE:occt_peer_once>")
add_dependencies(model_load_bench occt_peer_once)

# Start-up to the first frame against a bare window of the same stack; needs a display.
vx_add_bench(startup_bench bench/startup_bench.cpp)
target_link_libraries(startup_bench PRIVATE vx_app)

# The main window's frame pass with a large plan against an empty one, and after a point edit.
vx_add_bench(frame_pass_bench bench/frame_pass_bench.cpp)
target_link_libraries(frame_pass_bench PRIVATE vx_app)

# Auto-Detect's hover over a new triangle every frame against a resting pointer, on 1M triangles, in
# the whole program's frame; needs a display.
vx_add_bench(hover_bench bench/hover_bench.cpp)
target_link_libraries(hover_bench PRIVATE vx_app)

vx_add_bench(scan_bench bench/scan_bench.cpp)
target_link_libraries(scan_bench PRIVATE CGAL::CGAL assimp::assimp)

# The report check against the plan at 1,000 and 100,000 report lines, per line.
vx_add_bench(report_check_bench bench/report_check_bench.cpp)
