# Writes a C++ source that holds files as byte arrays.
# Run as: cmake -DOUTPUT=file.cpp -DNAMESPACE=ns -DFILES="a|b" -P EmbedFiles.cmake
# Each file becomes `const unsigned char k<Stem>[]` and its size
# `const std::size_t k<Stem>Size`, where <Stem> is the file name without
# extension, with every character that is not a letter or digit dropped.
string(REPLACE "|" ";" FILES "${FILES}")
set(source "// Generated from ${FILES}; do not edit.\n#include <cstddef>\n\nnamespace ${NAMESPACE} {\n")
foreach(file IN LISTS FILES)
  get_filename_component(stem "${file}" NAME_WE)
  string(REGEX REPLACE "[^A-Za-z0-9]" "" stem "${stem}")
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND source "extern const unsigned char k${stem}[] = {${bytes}};\n")
  string(APPEND source "extern const std::size_t k${stem}Size = ${size};\n")
endforeach()
string(APPEND source "}  // namespace ${NAMESPACE}\n")
file(WRITE "${OUTPUT}" "${source}")
