# Version resources of the files users get, so that Windows shows under Properties > Details what a
# file is, its version and its product. The version is engine/version.h's PLUGIN_VERSION, read here
# at configure time; CMake configures again when that header changes.
#
#   add_version_resource(<target> DESCRIPTION <text> [MANIFEST <file>])
#
# gives an executable or a DLL target a VERSIONINFO resource: FileDescription <text> (plain ASCII,
# in a user's words), OriginalFilename and InternalName from the target's file name, ProductName
# the generation's plug-in name, FileVersion and ProductVersion from PLUGIN_VERSION. MANIFEST adds
# <file> as the application manifest (resource 1 of type 24, or 2 for a DLL), with @VERSION_FULL@
# in it replaced by the four-part version.
enable_language(RC)

set(VERSION_HEADER ${CMAKE_SOURCE_DIR}/engine/version.h)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VERSION_HEADER})
file(STRINGS ${VERSION_HEADER} version_line REGEX "^#define PLUGIN_VERSION ")
if(NOT version_line MATCHES "^#define PLUGIN_VERSION \"([0-9]+)\\.([0-9]+)\\.([0-9]+)\"$")
  message(FATAL_ERROR "engine/version.h: no PLUGIN_VERSION \"MAJOR.MINOR.PATCH\" in '${version_line}'")
endif()
set(PLUGIN_VERSION_TEXT "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}")
set(PLUGIN_VERSION_COMMAS "${CMAKE_MATCH_1},${CMAKE_MATCH_2},${CMAKE_MATCH_3},0")
set(PLUGIN_VERSION_FULL "${PLUGIN_VERSION_TEXT}.0")
set(PLUGIN_COPYRIGHT "Copyright (C) 2026 the Redavuva and Rerevuri2 developers")
set(VERSION_RESOURCE_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/version_resource.rc.in)

function(add_version_resource target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESCRIPTION;MANIFEST" "")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_DESCRIPTION)
    message(FATAL_ERROR "add_version_resource(${target} DESCRIPTION <text> [MANIFEST <file>])")
  endif()
  if(arg_DESCRIPTION MATCHES "[^ -~]")
    message(FATAL_ERROR "add_version_resource(${target}): the description must be plain ASCII")
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(FILE_TYPE 0x1L)
    set(manifest_id 1)
  elseif(type STREQUAL "SHARED_LIBRARY")
    set(FILE_TYPE 0x2L)
    set(manifest_id 2)
  else()
    message(FATAL_ERROR "add_version_resource(${target}): a ${type} is not a file users get")
  endif()

  set(VERSION_COMMAS ${PLUGIN_VERSION_COMMAS})
  set(VERSION_FULL ${PLUGIN_VERSION_FULL})
  set(VERSION_TEXT ${PLUGIN_VERSION_TEXT})
  set(COPYRIGHT ${PLUGIN_COPYRIGHT})
  set(PRODUCT_NAME ${PLUGIN_NAME})
  # In a resource script's string a backslash starts an escape and a double quote is written twice.
  string(REPLACE "\\" "\\\\" DESCRIPTION "${arg_DESCRIPTION}")
  string(REPLACE "\"" "\"\"" DESCRIPTION "${DESCRIPTION}")
  # The file's name as the build makes it, filled in when CMake generates.
  set(ORIGINAL_NAME "$<TARGET_FILE_NAME:${target}>")
  set(INTERNAL_NAME "$<TARGET_FILE_BASE_NAME:${target}>")
  set(MANIFEST_LINE "")
  if(arg_MANIFEST)
    # Filled in like the resource script: @VERSION_FULL@ gives the program's own assembly its
    # version.
    get_filename_component(source_manifest ${arg_MANIFEST} ABSOLUTE)
    set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
    configure_file(${source_manifest} ${manifest} @ONLY)
    set(MANIFEST_LINE "${manifest_id} 24 \"${manifest}\"")
  endif()

  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${VERSION_RESOURCE_TEMPLATE} ${rc}.in @ONLY)
  file(GENERATE OUTPUT ${rc} INPUT ${rc}.in)
  # Compiled on its own, without the target's C++ options, which windres does not take.
  add_library(${target}_version_resource OBJECT ${rc})
  if(arg_MANIFEST)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${manifest})
  endif()
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:${target}_version_resource>)
endfunction()
