# The Windows build: where its DLLs come from, how its tests run when it is
# cross-built (under Wine), and the folder that ./kit windows zips.

# The mingw-w64 runtime DLLs that every program needs beside it.
set(KIT_MINGW_RUNTIME_DLLS "")
set(KIT_MINGW_RUNTIME_DIRS "")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "the compiler does not know where ${dll} is")
  endif()
  list(APPEND KIT_MINGW_RUNTIME_DLLS "${path}")
  get_filename_component(dir "${path}" DIRECTORY)
  list(APPEND KIT_MINGW_RUNTIME_DIRS "${dir}")
endforeach()
list(REMOVE_DUPLICATES KIT_MINGW_RUNTIME_DIRS)

set(KIT_QT_BIN_DIR "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
set(KIT_QT_PLUGIN_DIR "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}")

if(CMAKE_CROSSCOMPILING)
  # Qt's offscreen platform on Windows has no font but those of one folder:
  # Wine's MS Sans Serif and Tahoma, which the windows ask for, and which a
  # face missing there falls back to, as on Windows. A Linux face would be
  # laid out there with the whole-pixel advances of full hinting, which
  # neither system gives it.
  set(fonts ${CMAKE_BINARY_DIR}/wine-fonts)
  file(REMOVE_RECURSE ${fonts})
  file(MAKE_DIRECTORY ${fonts})
  foreach(font /usr/share/wine/fonts/ms_sans_serif.ttf /usr/share/wine/fonts/tahoma.ttf
               /usr/share/wine/fonts/tahomabd.ttf)
    if(EXISTS ${font})
      file(COPY ${font} DESTINATION ${fonts})
    else()
      message(WARNING "${font} is missing: headless tests under Wine lack that font")
    endif()
  endforeach()

  # Every test runs under wine64 with a prefix of its own in this build
  # folder, Qt's and the runtime's DLLs on its search path. Qt finds its
  # plugins beside its own DLLs.
  set(emulator ${CMAKE_SOURCE_DIR}/tools/wine-run --prefix ${CMAKE_BINARY_DIR}/wine --qtest
               --fonts ${fonts} --dlls ${KIT_QT_BIN_DIR})
  foreach(dir ${KIT_MINGW_RUNTIME_DIRS})
    list(APPEND emulator --dlls ${dir})
  endforeach()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${emulator})
endif()

# kit_windows_bundle(<folder> PROGRAMS <targets...> FILES <files...>)
# A target "bundle" that lays out a folder that runs on Windows as it is:
# the programs, the Qt DLLs and plugins they use, the mingw runtime and the
# given files.
function(kit_windows_bundle folder)
  cmake_parse_arguments(B "" "" "PROGRAMS;FILES" ${ARGN})
  set(qt_dlls Qt6Core Qt6Gui Qt6Widgets)
  # The platform plugin, Windows' own style, and the picture formats that
  # the programs read besides the BMP built into Qt.
  set(plugins platforms/qwindows styles/qwindowsvistastyle imageformats/qgif imageformats/qjpeg)
  set(commands COMMAND ${CMAKE_COMMAND} -E rm -rf ${folder}
               COMMAND ${CMAKE_COMMAND} -E make_directory ${folder})
  foreach(program ${B_PROGRAMS})
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${folder})
  endforeach()
  foreach(dll ${qt_dlls})
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy ${KIT_QT_BIN_DIR}/${dll}.dll ${folder})
  endforeach()
  foreach(plugin ${plugins})
    get_filename_component(kind ${plugin} DIRECTORY)
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/${kind}
                         COMMAND ${CMAKE_COMMAND} -E copy ${KIT_QT_PLUGIN_DIR}/${plugin}.dll
                                 ${folder}/${kind})
  endforeach()
  foreach(file ${KIT_MINGW_RUNTIME_DLLS} ${B_FILES})
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy ${file} ${folder})
  endforeach()
  # The copies lose their symbols: a user's download is a quarter as big.
  set(binaries "")
  foreach(program ${B_PROGRAMS})
    list(APPEND binaries ${folder}/$<TARGET_FILE_NAME:${program}>)
  endforeach()
  foreach(dll ${qt_dlls})
    list(APPEND binaries ${folder}/${dll}.dll)
  endforeach()
  foreach(plugin ${plugins})
    list(APPEND binaries ${folder}/${plugin}.dll)
  endforeach()
  foreach(file ${KIT_MINGW_RUNTIME_DLLS})
    get_filename_component(name ${file} NAME)
    list(APPEND binaries ${folder}/${name})
  endforeach()
  list(APPEND commands COMMAND ${CMAKE_STRIP} --strip-unneeded ${binaries})
  add_custom_target(bundle ${commands} DEPENDS ${B_PROGRAMS} VERBATIM)
endfunction()
