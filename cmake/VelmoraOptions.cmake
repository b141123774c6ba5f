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

# Precompiled Qt headers (VELMORA_PCH): Qt's headers are most of the compile time of a source here,
# and every source and moc file of a target parses the same ones. Sources still include what they
# use: the Windows compile check builds without precompiled headers.
# The headers nearly every source includes; a larger set costs every source more to load than it
# saves.
set(VELMORA_PCH_QT <QByteArray> <QDateTime> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QList> <QObject>
  <QPointer> <QString> <QStringList> <QTimer> <QVariant> <functional> <memory> <optional>)
set(VELMORA_PCH_LOGIC ${VELMORA_PCH_QT} <QCoro/QCoroTask>)
set(VELMORA_PCH_WIDGETS ${VELMORA_PCH_LOGIC} <QApplication> <QBoxLayout> <QLabel> <QLineEdit> <QPainter>
  <QPushButton> <QWidget>)
function(velmora_precompile target)
  if(VELMORA_PCH AND NOT VELMORA_WINDOWS_CHECK AND NOT WIN32)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()
function(velmora_precompile_reuse target donor)
  if(VELMORA_PCH AND NOT VELMORA_WINDOWS_CHECK AND NOT WIN32)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endif()
endfunction()

# ccache caches sources built with a precompiled header only when told that the header's defines
# and time macros may be trusted.
if(VELMORA_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache$")
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
