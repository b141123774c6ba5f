# One INTERFACE target carries the language standard, warnings and Qt strictness defines.
add_library(velmora_options INTERFACE)
target_compile_features(velmora_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

target_compile_options(velmora_options INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wno-missing-field-initializers>
  $<$<CXX_COMPILER_ID:GNU>:-fcoroutines>)
if(VELMORA_WERROR)
  target_compile_options(velmora_options INTERFACE -Werror)
endif()

target_compile_definitions(velmora_options INTERFACE
  QT_NO_CAST_TO_ASCII
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_FOREACH
  QT_DISABLE_DEPRECATED_BEFORE=0x060000
  VELMORA_VERSION="${VELMORA_VERSION}")

target_include_directories(velmora_options INTERFACE ${PROJECT_SOURCE_DIR})

# Platform files: thing_win.cpp on Windows, thing_linux.cpp elsewhere.
function(velmora_platform_filter out_var)
  set(files ${ARGN})
  if(WIN32)
    list(FILTER files EXCLUDE REGEX "_linux\\.(cpp|h)$")
  else()
    list(FILTER files EXCLUDE REGEX "_win\\.(cpp|h)$")
  endif()
  set(${out_var} ${files} PARENT_SCOPE)
endfunction()
