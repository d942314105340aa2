# Install rules of the kit, in the freedesktop layout under the prefix
# (GNUInstallDirs). Each program's files are one install component, named as
# the program, so that each becomes a package of its own (cmake/KitPackage.cmake).
include(GNUInstallDirs)

# kit_install_program(<program> <application id>)
#
# Installs the executable and, from the program's share/ folder: the desktop
# entry <id>.desktop, the AppStream file <id>.metainfo.xml, the icon <id>.svg
# with its renderings <id>-48.png and <id>-256.png, and the man page
# <program>.1 (compressed at build time).
function(kit_install_program program id)
  set(share ${CMAKE_CURRENT_SOURCE_DIR}/share)
  set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${program})
  install(FILES ${share}/${id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
          COMPONENT ${program})
  install(FILES ${share}/${id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
          COMPONENT ${program})
  install(FILES ${share}/${id}.svg DESTINATION ${icons}/scalable/apps COMPONENT ${program})
  foreach(size 48 256)
    install(FILES ${share}/${id}-${size}.png DESTINATION ${icons}/${size}x${size}/apps
            RENAME ${id}.png COMPONENT ${program})
  endforeach()

  # Man pages are installed compressed, without a time stamp in the gzip
  # header, so that a rebuild gives the same bytes.
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${program}.1)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${share}/${program}.1 ${page}
    COMMAND gzip -9nf ${page}
    DEPENDS ${share}/${program}.1
    COMMENT "Compressing the man page of ${program}"
    VERBATIM)
  add_custom_target(${program}_manpage ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${program})
endfunction()
