# Debian packages of the kit (./kit package): one per program, named as the
# program, and palettekit-common with the MIME package that trevane and
# mosswick share. Their dependencies come from the libraries the binaries
# link (dpkg-shlibdeps). Nothing runs at install or removal: the desktop's
# caches (menus, icons, MIME types) are refreshed by dpkg triggers of the
# packages that own them.
set(kit_package_components pimsel trevane mosswick glimmet common)
set(kit_maintainer "Kit Maintainers <maintainers@palettekit.invalid>")

set(kit_summary_pimsel "screen colour picker with a magnifier and a colour bank")
set(kit_details_pimsel
  "A small window that stays on top follows the mouse pointer, magnifies"
  "the screen round it and shows the colour under it as HTML code, colour"
  "name, RGB values and TColor value. Function keys copy them to the"
  "clipboard.")
set(kit_summary_trevane "palette editor for 8-bit track pictures")
set(kit_details_trevane
  "Two 8-bit pictures and two 256-colour palette panels side by side: RIFF"
  "palettes are loaded, saved and taken from pictures, colours are edited,"
  "copied in runs and shifted in HSL or RGB, and a panel is applied to a"
  "picture.")
set(kit_summary_mosswick "palette editor and converter between palette file formats")
set(kit_details_mosswick
  "Reads a 256-colour palette from a JASC, RIFF, animation (.pal) or"
  "tileset (.wpe) palette or the colour table of a BMP or GIF picture,"
  "edits single colours and writes the palette in any of the four formats.")
set(kit_summary_glimmet "clipboard picture saver")
set(kit_details_glimmet
  "Saves every picture put on the clipboard as the next free file of the"
  "series glimm000.bmp to glimm999.bmp and empties the clipboard.")
set(kit_summary_common "palette file types of the kit")
set(kit_details_common
  "The shared-mime-info package that names the JASC, RIFF, animation and"
  "tileset palette files, so that file managers offer mosswick and trevane"
  "for them.")

# Each package's copyright file and changelog, in /usr/share/doc/<package>/.
foreach(component IN LISTS kit_package_components)
  if(component STREQUAL "common")
    set(package palettekit-common)
  else()
    set(package ${component})
  endif()
  set(PACKAGE ${package})
  set(VERSION ${PROJECT_VERSION})
  set(MAINTAINER ${kit_maintainer})
  set(doc ${CMAKE_CURRENT_BINARY_DIR}/doc/${package})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${doc}/changelog @ONLY)
  add_custom_command(OUTPUT ${doc}/changelog.gz
    COMMAND gzip -9nkf ${doc}/changelog
    DEPENDS ${doc}/changelog
    VERBATIM)
  add_custom_target(${package}_changelog ALL DEPENDS ${doc}/changelog.gz)
  install(FILES ${doc}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component}
          EXCLUDE_FROM_ALL)

  string(TOUPPER ${component} COMPONENT)
  set(CPACK_DEBIAN_${COMPONENT}_PACKAGE_NAME ${package})
  # The summary, then the long description in lines that fit the control file.
  list(JOIN kit_details_${component} "\n" details)
  set(CPACK_COMPONENT_${COMPONENT}_DESCRIPTION "${kit_summary_${component}}\n${details}")
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME palettekit)
set(CPACK_PACKAGE_VENDOR "The kit")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${kit_maintainer})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL ${kit_package_components})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENT_TREVANE_DEPENDS common)
set(CPACK_COMPONENT_MOSSWICK_DEPENDS common)
set(CPACK_DEBIAN_COMMON_PACKAGE_ARCHITECTURE all)
include(CPack)
