target_sources(vx_core PRIVATE
  src/machine/machine.cpp
  src/machine/nc_text.cpp
  src/machine/control_templates.cpp
  src/machine/wcs_registers.cpp
  src/machine/control_conversion.cpp
  src/machine/machine_kinematics.cpp
  src/machine/sample_machines.cpp
  src/machine/machine_fields.cpp
  src/machine/machine_validate.cpp
  src/machine/machine_json.cpp
  src/machine/machine_store.cpp
)
target_link_libraries(vx_core PUBLIC fmt::fmt)
list(APPEND VX_CORE_TEST_SOURCES
  tests/machine/machine_defaults_test.cpp
  tests/machine/control_templates_test.cpp
  tests/machine/control_conversion_test.cpp
  tests/machine/machine_kinematics_test.cpp
  tests/machine/machine_validate_test.cpp
  tests/machine/nc_text_test.cpp
  tests/machine/machine_json_test.cpp
  tests/machine/machine_store_test.cpp
)
