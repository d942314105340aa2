# kit_add_test(<name> SOURCES <files...> LIBS <targets...> [XDISPLAY] [WAYLAND] [WAYLAND_BARE]
#              [WINDOWS_SKIP <reason>])
#
# A Qt Test executable registered with CTest. Tests run headless on Qt's
# offscreen platform (label "headless"); XDISPLAY tests need a real X server
# and carry the label "xdisplay" so that ./kit test runs them inside its Xvfb
# (for the Windows build: Wine's X11 driver on that Xvfb).
# WAYLAND tests run in the headless sway session of tools/with-sway (label
# "wayland"); WAYLAND_BARE registers the test once more, as <name>_bare, for
# the same session without data-control and portal (label "wayland-bare").
# Their leak reports unwind fully, so that tools/lsan.supp can tell Qt's
# Wayland plugin from the kit's own code: both allocate inside libwayland.
# A WINDOWS_SKIP test is built for Windows but not run there: CTest reports
# it as skipped, and its output gives the reason.
# kit_skip_on_windows(<name> <reason>): in the Windows build, a test <name>
# that CTest reports as skipped, its output giving the reason.
function(kit_skip_on_windows name reason)
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "${name} skipped on Windows: ${reason}")
  set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped on Windows: ")
endfunction()

set(KIT_WAYLAND_TEST_ENVIRONMENT "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0")
function(kit_add_test name)
  cmake_parse_arguments(T "XDISPLAY;WAYLAND;WAYLAND_BARE" "WINDOWS_SKIP" "SOURCES;LIBS" ${ARGN})
  if(KIT_FUZZ)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  if(T_WAYLAND_BARE)
    add_test(NAME ${name}_bare COMMAND ${name})
    set_tests_properties(${name}_bare PROPERTIES LABELS wayland-bare
                         ENVIRONMENT "QT_QPA_PLATFORM=wayland"
                         ENVIRONMENT_MODIFICATION "${KIT_WAYLAND_TEST_ENVIRONMENT}")
    if(NOT T_WAYLAND)
      return()
    endif()
  endif()
  if(WIN32 AND T_WINDOWS_SKIP)
    kit_skip_on_windows(${name} "${T_WINDOWS_SKIP}")
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  if(T_XDISPLAY)
    set_tests_properties(${name} PROPERTIES LABELS xdisplay)
  elseif(T_WAYLAND)
    set_tests_properties(${name} PROPERTIES LABELS wayland ENVIRONMENT "QT_QPA_PLATFORM=wayland"
                         ENVIRONMENT_MODIFICATION "${KIT_WAYLAND_TEST_ENVIRONMENT}")
  else()
    set_tests_properties(${name} PROPERTIES LABELS headless
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# kit_add_fuzzer(<name> SOURCES <files...> LIBS <targets...>)
# A libFuzzer target; built only in the fuzz build (KIT_FUZZ=ON).
function(kit_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT KIT_FUZZ)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${name})
  # ./kit fuzz runs every program in this folder.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

# kit_add_bench(<name> SOURCES <files...> LIBS <targets...>)
# A benchmark program run by ./kit bench; it prints its figures. The figures
# are measured on X11, so the Windows build has none.
function(kit_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(KIT_FUZZ OR KIT_SANITIZE OR WIN32)
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
