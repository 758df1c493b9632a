# vx_embed_file(<target> <input> <function> <header>): compiles the bytes of <input> into <target>
# as `std::string_view <function>()`, declared in <header>.
function(vx_embed_file target input function header)
  get_filename_component(name ${input} NAME)
  set(generated ${CMAKE_BINARY_DIR}/generated/embedded/${function}.cpp)
  add_custom_command(
    OUTPUT ${generated}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/${input} -DOUTPUT=${generated}
            -DFUNCTION=${function} -DHEADER=${header} -P ${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/${input} ${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake
    COMMENT "Embedding ${name}")
  target_sources(${target} PRIVATE ${generated})
endfunction()
