# Installation and the Debian package (cpack -G DEB): velmora, velmora-cli, the tunnel service,
# pairctl with its setup library, the desktop entry and the icon. Linux only; the Windows
# package is made on Windows (host/win/README.md).
if(WIN32)
  return()
endif()

include(GNUInstallDirs)

# The module's shared library is private to the programs.
set(velmora_private_libdir ${CMAKE_INSTALL_LIBDIR}/velmora)
set(velmora_libexecdir ${CMAKE_INSTALL_LIBEXECDIR}/velmora)

set(programs velmora velmora-cli)
if(TARGET velmora-tunneld)
  list(APPEND programs velmora-tunneld)
endif()
set_target_properties(${programs} PROPERTIES INSTALL_RPATH "$ORIGIN/../${velmora_private_libdir}")
install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS velmora_app LIBRARY DESTINATION ${velmora_private_libdir} NAMELINK_SKIP)

# pairctl finds its setup library beside it ($ORIGIN); the port-pair control finds pairctl in
# /usr/libexec/velmora.
if(TARGET pairctl)
  install(TARGETS pairctl RUNTIME DESTINATION ${velmora_libexecdir})
  if(TARGET velmora-setup)
    install(TARGETS velmora-setup LIBRARY DESTINATION ${velmora_libexecdir} NAMELINK_SKIP)
  endif()
endif()

# The tunnel service's systemd unit, as written or as configured by tunneld/, when there is one.
foreach(unit ${PROJECT_SOURCE_DIR}/tunneld/velmora-tunneld.service ${CMAKE_BINARY_DIR}/tunneld/velmora-tunneld.service)
  if(EXISTS ${unit})
    install(FILES ${unit} DESTINATION lib/systemd/system)
    break()
  endif()
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/velmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/host/resources/velmora.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${VELMORA_VERSION})
set(CPACK_PACKAGE_VENDOR velmora)
set(CPACK_PACKAGE_CONTACT "velmora maintainers <maintainers@velmora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Velmora remote-networking client (window, command line, tunnel service)")
set(CPACK_PACKAGE_DESCRIPTION
    "Signs in to a Velmora cloud account and joins this computer to the organization's private network through a WireGuard tunnel run by a system service; administrator console, virtual serial ports and probes.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/app ${CMAKE_BINARY_DIR}/pairctl)
# Libraries come from dpkg-shlibdeps; these are the programs the client runs and Qt's X11/Wayland
# platform plugins.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, wireguard-tools, wireguard-go | wireguard-modules, iproute2, socat, iputils-ping")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
include(CPack)
