# The dictionaries are compiled in as data.
foreach(lang IN ITEMS en de)
  if(lang STREQUAL "en")
    set(function english_dictionary_json)
  else()
    set(function german_dictionary_json)
  endif()
  set(generated ${CMAKE_BINARY_DIR}/generated/i18n/${lang}_dictionary.cpp)
  add_custom_command(
    OUTPUT ${generated}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/src/i18n/${lang}.json -DOUTPUT=${generated}
            -DFUNCTION=${function} -DHEADER=i18n/dictionaries.h -P ${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/src/i18n/${lang}.json ${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake
    COMMENT "Embedding the ${lang} dictionary")
  target_sources(vx_core PRIVATE ${generated})
endforeach()
target_sources(vx_core PRIVATE
  src/i18n/translate.cpp
)
target_link_libraries(vx_core PRIVATE nlohmann_json::nlohmann_json ICU::uc)
list(APPEND VX_CORE_TEST_SOURCES
  tests/i18n/translate_test.cpp
  tests/i18n/dictionaries_test.cpp
)
