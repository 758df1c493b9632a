# Writes a C++ source defining `std::string_view FUNCTION()` that returns the bytes of INPUT.
# Usage: cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DFUNCTION=<name> -DHEADER=<include> -P embed_text.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
# Bytes as a brace list: raw string literals would break on a dictionary text that holds the
# delimiter, a byte array never does.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}" "#include \"${HEADER}\"\n\nnamespace {\nconst unsigned char data[] = {\n${bytes}0x00};\n}\n\nstd::string_view ${FUNCTION}() { return {reinterpret_cast<const char*>(data), ${byte_count}}; }\n")
