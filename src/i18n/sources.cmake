# The dictionaries are compiled in as data.
vx_embed_file(vx_core src/i18n/en.json english_dictionary_json i18n/dictionaries.h)
vx_embed_file(vx_core src/i18n/de.json german_dictionary_json i18n/dictionaries.h)
target_sources(vx_core PRIVATE
  src/i18n/translate.cpp
  src/i18n/translation_dictionary.cpp
  src/i18n/text_pieces.cpp
)
target_link_libraries(vx_core PRIVATE nlohmann_json::nlohmann_json ICU::uc)
list(APPEND VX_CORE_TEST_SOURCES
  tests/i18n/translate_test.cpp
  tests/i18n/dictionaries_test.cpp
  tests/i18n/source_texts_test.cpp
  tests/i18n/user_language_test.cpp
)
