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

# The tunnel service's systemd unit names the program where this installation puts it. The prefix
# is known only when installing (`cmake --install --prefix DIR`, or cpack's /usr), so the unit is
# written then, into the build folder, and installed from there.
if(TARGET velmora-tunneld)
  set(velmora_unit_in ${PROJECT_SOURCE_DIR}/tunneld/velmora-tunneld.service.in)
  set(velmora_unit ${CMAKE_BINARY_DIR}/packaging/velmora-tunneld.service)
  install(CODE "
    set(VELMORA_TUNNELD_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/velmora-tunneld\")
    configure_file(\"${velmora_unit_in}\" \"${velmora_unit}\" @ONLY)
  ")
  install(FILES ${velmora_unit} DESTINATION lib/systemd/system)
endif()

# Manual pages (gzip -9n, as Debian wants them) and the package's own documents.
set(velmora_man_pages velmora.1 velmora-cli.1)
if(TARGET velmora-tunneld)
  list(APPEND velmora_man_pages velmora-tunneld.8)
endif()
set(velmora_man_outputs)
foreach(page ${velmora_man_pages})
  set(source ${PROJECT_SOURCE_DIR}/packaging/linux/man/${page})
  set(output ${CMAKE_BINARY_DIR}/packaging/man/${page}.gz)
  add_custom_command(OUTPUT ${output} COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/man
                     COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" gzip ${source} ${output} DEPENDS ${source} VERBATIM)
  string(REGEX REPLACE "^.*\\.([0-9])$" "\\1" section ${page})
  install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  list(APPEND velmora_man_outputs ${output})
endforeach()
set(velmora_changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${velmora_changelog}
  COMMAND ${CMAKE_COMMAND} -DVERSION=${VELMORA_VERSION} -DSOURCE=${PROJECT_SOURCE_DIR}/packaging/linux/changelog.in
          -DOUTPUT=${velmora_changelog} -P ${PROJECT_SOURCE_DIR}/cmake/PackagingChangelog.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/linux/changelog.in ${PROJECT_SOURCE_DIR}/cmake/PackagingChangelog.cmake
  VERBATIM)
add_custom_target(velmora_package_docs ALL DEPENDS ${velmora_man_outputs} ${velmora_changelog})
install(FILES ${velmora_changelog} ${PROJECT_SOURCE_DIR}/packaging/linux/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmora)
# AppStream, for software centres.
configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/com.velmora.client.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/com.velmora.client.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/com.velmora.client.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/velmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Shell completion of velmora-cli: bash-completion loads it by the command's name, zsh finds
# _velmora-cli on Debian's fpath (vendor-completions is the packages' folder; site-functions is
# the local administrator's).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/completions/velmora-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/completions/_velmora-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${PROJECT_SOURCE_DIR}/host/resources/velmora.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${VELMORA_VERSION})
set(CPACK_PACKAGE_VENDOR velmora)
set(CPACK_PACKAGE_CONTACT "velmora maintainers <maintainers@velmora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "remote-networking client of Velmora (window, command line, tunnel service)")
# Debian wraps nothing: lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Signs in to a Velmora cloud account and joins this computer to the
organization's private network through a WireGuard tunnel run by a system
service; administrator console, virtual serial ports and probes.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/app ${CMAKE_BINARY_DIR}/pairctl)
# Libraries come from dpkg-shlibdeps; these are the programs the client runs and Qt's X11/Wayland
# platform plugins.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "adduser, qt6-qpa-plugins, wireguard-tools, wireguard-go | wireguard-modules, iproute2, socat, iputils-ping")
# The group and the unit: made on install, removed on purge (packaging/linux/debian).
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/linux/debian/postinst
                                       ${PROJECT_SOURCE_DIR}/packaging/linux/debian/prerm
                                       ${PROJECT_SOURCE_DIR}/packaging/linux/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
include(CPack)
