# GIF recording of the main window: frames, encoding and the record step headless; the system with
# the renderer's captures, the save dialog and the worker thread in vx_app.
target_sources(vx_core PRIVATE
  src/recorder/gif_recorder.cpp
  src/recorder/gif_save_dialog.cpp
)
target_include_directories(vx_core SYSTEM PRIVATE ${GIF_INCLUDE_DIR})
target_link_libraries(vx_core PUBLIC ${GIF_LIBRARY} Threads::Threads)
target_sources(vx_app PRIVATE
  src/recorder/gif_record_system.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/recorder/gif_recorder_test.cpp
)
