target_sources(vx_core PRIVATE
  src/loader/loaded_mesh.cpp
)
