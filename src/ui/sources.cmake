# The GUI, one folder per window family. Logic without a GUI builds into vx_core; drawing into vx_app.
include(${CMAKE_CURRENT_LIST_DIR}/shell/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/viewport/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/plan/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/measure/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/code/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/machines/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/sim/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/results/sources.cmake)
