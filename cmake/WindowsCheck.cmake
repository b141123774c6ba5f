# Windows compile check: every source of the Windows client (app/ without *_linux files, cli/,
# host/) compiled by mingw-w64 to object files, against this machine's Qt 6, QCoro and libsodium
# headers, with moc and rcc from the host's Qt. Nothing is linked (there are no Windows Qt
# libraries here): link steps only touch their output so that the real CMakeLists of app/, cli/
# and host/ stay the single description of the build.
#
# The Linux /usr/include never reaches the compiler: Qt and QCoro live in folders of their own,
# and libsodium's headers are copied into the build tree.

if(NOT WIN32)
  message(FATAL_ERROR "VELMORA_WINDOWS_CHECK needs the mingw-w64 toolchain file")
endif()

set(VELMORA_HOST_QT_HEADERS /usr/include/x86_64-linux-gnu/qt6 CACHE PATH "The host's Qt 6 headers")
set(VELMORA_HOST_QT_MKSPECS /usr/lib/x86_64-linux-gnu/qt6/mkspecs CACHE PATH "The host's Qt 6 mkspecs")
set(VELMORA_HOST_QT_LIBEXEC /usr/lib/qt6/libexec CACHE PATH "Where the host's moc and rcc are")
set(VELMORA_HOST_QCORO_HEADERS /usr/include/qcoro6 CACHE PATH "The host's QCoro headers")
set(VELMORA_HOST_SODIUM_HEADER /usr/include/sodium.h CACHE FILEPATH "The host's sodium.h")

foreach(path ${VELMORA_HOST_QT_HEADERS}/QtCore/qglobal.h ${VELMORA_HOST_QT_LIBEXEC}/moc
             ${VELMORA_HOST_QCORO_HEADERS}/qcoro/qcorotask.h ${VELMORA_HOST_SODIUM_HEADER})
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "Windows compile check: ${path} is missing (see scripts/setup)")
  endif()
endforeach()

# libsodium's headers sit directly in /usr/include: copy them into a folder of their own.
get_filename_component(sodium_dir ${VELMORA_HOST_SODIUM_HEADER} DIRECTORY)
set(windows_headers ${CMAKE_BINARY_DIR}/windows-headers)
file(COPY ${VELMORA_HOST_SODIUM_HEADER} ${sodium_dir}/sodium DESTINATION ${windows_headers}/sodium-only)

set(Qt6Core_VERSION_MAJOR 6)
set(Qt6Core_VERSION_MINOR 4)
add_executable(Qt6::moc IMPORTED GLOBAL)
set_target_properties(Qt6::moc PROPERTIES IMPORTED_LOCATION ${VELMORA_HOST_QT_LIBEXEC}/moc)
add_executable(Qt6::rcc IMPORTED GLOBAL)
set_target_properties(Qt6::rcc PROPERTIES IMPORTED_LOCATION ${VELMORA_HOST_QT_LIBEXEC}/rcc)
add_executable(Qt6::uic IMPORTED GLOBAL)
set_target_properties(Qt6::uic PROPERTIES IMPORTED_LOCATION ${VELMORA_HOST_QT_LIBEXEC}/uic)

# What Qt 6 for Windows (MinGW) gives every program that links a module.
add_library(Qt6::Platform INTERFACE IMPORTED GLOBAL)
set_target_properties(Qt6::Platform PROPERTIES
  INTERFACE_COMPILE_FEATURES cxx_std_17
  INTERFACE_COMPILE_DEFINITIONS "UNICODE;_UNICODE;WIN32;MINGW_HAS_SECURE_API=1;WIN64;_WIN64;$<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>"
  INTERFACE_INCLUDE_DIRECTORIES "${VELMORA_HOST_QT_MKSPECS}/win32-g++;${VELMORA_HOST_QT_HEADERS}")

function(velmora_windows_qt_module name define)
  add_library(Qt6::${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(Qt6::${name} PROPERTIES
    INTERFACE_COMPILE_DEFINITIONS ${define}
    INTERFACE_INCLUDE_DIRECTORIES ${VELMORA_HOST_QT_HEADERS}/Qt${name}
    INTERFACE_LINK_LIBRARIES "Qt6::Platform;${ARGN}"
    INTERFACE_QT_MAJOR_VERSION 6)
  set_property(TARGET Qt6::${name} APPEND PROPERTY COMPATIBLE_INTERFACE_STRING QT_MAJOR_VERSION)
endfunction()
velmora_windows_qt_module(Core QT_CORE_LIB)
velmora_windows_qt_module(Gui QT_GUI_LIB Qt6::Core)
velmora_windows_qt_module(Widgets QT_WIDGETS_LIB Qt6::Gui)
velmora_windows_qt_module(Network QT_NETWORK_LIB Qt6::Core)

set(qcoro_includes "${VELMORA_HOST_QCORO_HEADERS};${VELMORA_HOST_QCORO_HEADERS}/qcoro;${VELMORA_HOST_QCORO_HEADERS}/QCoro")
add_library(QCoro6::Core INTERFACE IMPORTED GLOBAL)
set_target_properties(QCoro6::Core PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${qcoro_includes}" INTERFACE_LINK_LIBRARIES Qt6::Core)
add_library(QCoro6::Network INTERFACE IMPORTED GLOBAL)
set_target_properties(QCoro6::Network PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${qcoro_includes}" INTERFACE_LINK_LIBRARIES "QCoro6::Core;Qt6::Network")
add_library(PkgConfig::sodium INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::sodium PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${windows_headers}/sodium-only)

# Objects and resources are real; linking is not possible here.
set(no_link "${CMAKE_COMMAND} -E touch <TARGET>")
set(CMAKE_CXX_LINK_EXECUTABLE "${no_link}")
set(CMAKE_CXX_CREATE_SHARED_LIBRARY "${no_link} <TARGET_IMPLIB>")
set(CMAKE_CXX_CREATE_SHARED_MODULE "${no_link}")

# Speed (the check must stay well under two minutes on two cores): no optimisation, the release
# defines kept, and precompiled Qt and QCoro headers. Called after app/, cli/ and host/ are added.
set(CMAKE_CXX_FLAGS_RELEASE "-DNDEBUG")
# Whether target links wanted, directly or through the project's own libraries.
function(velmora_links target wanted out_var)
  set(${out_var} OFF PARENT_SCOPE)
  get_target_property(libs ${target} LINK_LIBRARIES)
  foreach(lib IN LISTS libs)
    if(lib STREQUAL wanted)
      set(${out_var} ON PARENT_SCOPE)
      return()
    elseif(TARGET ${lib})
      get_target_property(imported ${lib} IMPORTED)
      if(NOT imported)
        velmora_links(${lib} ${wanted} found)
        if(found)
          set(${out_var} ON PARENT_SCOPE)
          return()
        endif()
      endif()
    endif()
  endforeach()
endfunction()

# Every target of the given folders that uses Qt gets the Qt Core headers precompiled, and the widget
# headers when it links Qt Widgets.
function(velmora_windows_check_precompile)
  set(core_headers
    <functional> <memory> <optional> <QObject> <QString> <QStringList> <QByteArray> <QList> <QHash>
    <QPointer> <QLoggingCategory> <QUrl> <QDateTime> <QTimer> <QDir> <QFile> <QFileInfo>
    <QCoreApplication> <QRegularExpression> <QJsonObject> <QJsonArray> <QJsonDocument> <QJsonValue>
    <QCoro/QCoroTask> <QCoro/QCoroSignal> <QCoro/QCoroTimer> <QCoro/QCoroNetworkReply>)
  set(widget_headers <QWidget> <QLabel> <QPushButton> <QVBoxLayout> <QHBoxLayout> <QPainter>
    <QPainterPath> <QColor> <QStyle> <QDialog> <QLineEdit> <QStackedWidget> <QScrollArea>)
  # One precompiled header per kind, reused by the other targets of that kind (shared libraries
  # excepted).
  set(core_owner "")
  set(widget_owner "")
  foreach(dir IN LISTS ARGN)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
        continue()
      endif()
      velmora_links(${target} QCoro6::Core qt)
      if(NOT qt)
        continue() # a plain Win32 program
      endif()
      velmora_links(${target} Qt6::Widgets widgets)
      if(type STREQUAL "SHARED_LIBRARY")
        # Its export define must not differ from the precompiled header's: a header of its own.
        if(widgets)
          target_precompile_headers(${target} PRIVATE ${core_headers} ${widget_headers})
        else()
          target_precompile_headers(${target} PRIVATE ${core_headers})
        endif()
      elseif(widgets AND widget_owner)
        target_precompile_headers(${target} REUSE_FROM ${widget_owner})
      elseif(widgets)
        target_precompile_headers(${target} PRIVATE ${core_headers} ${widget_headers})
        set(widget_owner ${target})
      elseif(core_owner)
        target_precompile_headers(${target} REUSE_FROM ${core_owner})
      else()
        target_precompile_headers(${target} PRIVATE ${core_headers})
        set(core_owner ${target})
      endif()
    endforeach()
  endforeach()
endfunction()
