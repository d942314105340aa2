# kit_add_test(<name> SOURCES <files...> LIBS <targets...> [XDISPLAY]
#              [WINDOWS_SKIP <reason>])
#
# A Qt Test executable registered with CTest. Tests run headless on Qt's
# offscreen platform (label "headless"); XDISPLAY tests need a real X server
# and carry the label "xdisplay" so that ./kit test runs them inside its Xvfb
# (for the Windows build: Wine's X11 driver on that Xvfb). A WINDOWS_SKIP
# test is built for Windows but not run there: CTest reports it as skipped,
# and its output gives the reason.
function(kit_add_test name)
  cmake_parse_arguments(T "XDISPLAY" "WINDOWS_SKIP" "SOURCES;LIBS" ${ARGN})
  if(KIT_FUZZ)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  if(WIN32 AND T_WINDOWS_SKIP)
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} -E echo "${name} skipped on Windows: ${T_WINDOWS_SKIP}")
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped on Windows: ")
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  if(T_XDISPLAY)
    set_tests_properties(${name} PROPERTIES LABELS xdisplay)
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
# A benchmark program run by ./kit bench; it prints its figures.
function(kit_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(KIT_FUZZ OR KIT_SANITIZE)
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
