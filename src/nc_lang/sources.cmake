target_sources(vx_core PRIVATE
  src/nc_lang/nc_number.cpp
  src/nc_lang/nc_words.cpp
  src/nc_lang/nc_template.cpp
)
list(APPEND VX_CORE_TEST_SOURCES
  tests/nc_lang/nc_number_test.cpp
  tests/nc_lang/nc_words_test.cpp
  tests/nc_lang/nc_template_test.cpp
)
