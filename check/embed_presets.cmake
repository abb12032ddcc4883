# Writes OUT, a C++ source that holds every file of FILES byte for byte under its file name: the
# shipped presets that init writes, so the check program needs nothing beside it.
# Usage: cmake -DOUT=file.cpp -DFILES=a.txt;b.txt -P embed_presets.cmake
string(REPEAT "[0-9a-f]" 24 line_of_hex)
set(arrays "")
set(table "")
set(index 0)
foreach(file IN LISTS FILES)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  # Twelve bytes a line.
  string(REGEX REPLACE "(${line_of_hex})" "\\1\n    " hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  get_filename_component(name "${file}" NAME)
  # A trailing NUL keeps an empty file's array legal; it is not counted.
  string(APPEND arrays "const unsigned char kBytes${index}[] = {\n    ${bytes}0};\n\n")
  string(APPEND table "    {\"${name}\", kBytes${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
if(index EQUAL 0)
  message(FATAL_ERROR "no preset to embed")
endif()
set(text "// Made from presets/ at build time by check/embed_presets.cmake.\n")
string(APPEND text "#include \"check/presets.h\"\n\nnamespace {\n\n${arrays}}  // namespace\n\n")
string(APPEND text "const ShippedPreset kShippedPresets[] = {\n${table}};\n")
string(APPEND text "const int kShippedPresetCount = ${index};\n")
# Rewritten only when it changes, so an unchanged preset set builds nothing again.
file(CONFIGURE OUTPUT "${OUT}" CONTENT "${text}" @ONLY)
