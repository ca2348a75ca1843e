# Finds each interpreter of KALVERO_PYTHON_VERSIONS and records, per version V found:
#   KALVERO_PY_<V>_EXECUTABLE, KALVERO_PY_<V>_INCLUDE, KALVERO_PY_<V>_EXT_SUFFIX
# and the list KALVERO_PY_FOUND. kalvero_python_module() builds one extension per version.

set(KALVERO_PY_FOUND "")
foreach(version IN LISTS KALVERO_PYTHON_VERSIONS)
  file(GLOB pyenv_bins "$ENV{HOME}/.pyenv/versions/${version}.*/bin"
                       "$ENV{PYENV_ROOT}/versions/${version}.*/bin")
  find_program(KALVERO_PY_${version}_EXECUTABLE NAMES python${version}
               HINTS ${pyenv_bins} NO_CACHE)
  if(NOT KALVERO_PY_${version}_EXECUTABLE)
    message(STATUS "CPython ${version}: not found, skipped")
    continue()
  endif()
  execute_process(
    COMMAND "${KALVERO_PY_${version}_EXECUTABLE}" -c
            "import sysconfig; print(sysconfig.get_paths()['include']); print(sysconfig.get_config_var('EXT_SUFFIX'))"
    OUTPUT_VARIABLE py_info OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE py_rc)
  if(NOT py_rc EQUAL 0)
    message(STATUS "CPython ${version}: ${KALVERO_PY_${version}_EXECUTABLE} cannot report its paths, skipped")
    continue()
  endif()
  string(REPLACE "\n" ";" py_info "${py_info}")
  list(GET py_info 0 KALVERO_PY_${version}_INCLUDE)
  list(GET py_info 1 KALVERO_PY_${version}_EXT_SUFFIX)
  list(APPEND KALVERO_PY_FOUND ${version})
  message(STATUS "CPython ${version}: ${KALVERO_PY_${version}_EXECUTABLE}")
endforeach()
if(NOT KALVERO_PY_FOUND)
  message(FATAL_ERROR "none of the CPython versions ${KALVERO_PYTHON_VERSIONS} was found")
endif()

# The staged tree for interpreter V: build/stage/pythonV, on PYTHONPATH for that interpreter.
function(kalvero_stage_dir out version)
  set(${out} "${KALVERO_STAGE}/python${version}" PARENT_SCOPE)
endfunction()

# Short target suffix for a version: 3.11 -> py311.
function(kalvero_py_tag out version)
  string(REPLACE "." "" tag "${version}")
  set(${out} "py${tag}" PARENT_SCOPE)
endfunction()

# kalvero_python_module(<target> <version> NAME <module file name> DIR <folder under the stage>
#                       SOURCES ... [LIBS ...] [EXPORT_MAP <file>])
# An extension module for one interpreter. The interpreter provides the C API symbols at run time,
# so the module does not link libpython.
function(kalvero_python_module target version)
  cmake_parse_arguments(arg "" "NAME;DIR;EXPORT_MAP" "SOURCES;LIBS" ${ARGN})
  kalvero_stage_dir(stage ${version})
  add_library(${target} MODULE ${arg_SOURCES})
  target_include_directories(${target} SYSTEM PRIVATE "${KALVERO_PY_${version}_INCLUDE}")
  target_link_libraries(${target} PRIVATE ${arg_LIBS})
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME "${arg_NAME}" SUFFIX "${KALVERO_PY_${version}_EXT_SUFFIX}"
    LIBRARY_OUTPUT_DIRECTORY "${stage}/${arg_DIR}")
  if(arg_EXPORT_MAP)
    target_link_options(${target} PRIVATE "-Wl,--version-script=${arg_EXPORT_MAP}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${arg_EXPORT_MAP}")
  endif()
endfunction()

# A static library of Python-facing code for one interpreter, linked into that version's modules.
function(kalvero_python_library target version)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  add_library(${target} STATIC ${arg_SOURCES})
  target_include_directories(${target} SYSTEM PUBLIC "${KALVERO_PY_${version}_INCLUDE}")
  target_include_directories(${target} PUBLIC ${arg_INCLUDES})
  target_link_libraries(${target} PUBLIC ${arg_LIBS})
endfunction()
