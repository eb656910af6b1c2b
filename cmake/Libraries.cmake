# ka1_library(NAME DIR [QT] [LINKS libs...])
# A static library of every .cpp in DIR (not recursive). New files are picked up at the next
# build (CONFIGURE_DEPENDS). A folder without sources yet gives an INTERFACE library so that
# dependants link all the same. QT turns on moc, uic and rcc.
function(ka1_library name dir)
  cmake_parse_arguments(ARG "QT" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    if(ARG_QT)
      set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
  endif()
endfunction()

# ka1_engine_library(NAME DIR [LINKS engine libs...])
# A library of the engine: standard C++ only. It may link only other engine libraries (and the
# thread library), so Qt's headers are not on its include path and an include of one fails to
# build. ka1_check_engine_links() verifies the links once every library is declared;
# scripts/check-layers checks the includes of the engine folders from the sources.
function(ka1_engine_library name dir)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  ka1_library(${name} ${dir} LINKS ${ARG_LINKS})
  set_property(GLOBAL APPEND PROPERTY KA1_ENGINE_LIBRARIES ${name})
endfunction()

# Fails the configuration when an engine library links anything but engine libraries.
function(ka1_check_engine_links)
  get_property(engines GLOBAL PROPERTY KA1_ENGINE_LIBRARIES)
  foreach(name ${engines})
    get_target_property(kind ${name} TYPE)
    if(kind STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${name} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${name} LINK_LIBRARIES)
    endif()
    if(NOT links)
      continue()
    endif()
    foreach(lib ${links})
      if(NOT lib IN_LIST engines AND NOT lib STREQUAL "Threads::Threads")
        message(FATAL_ERROR "engine library ${name} may link only engine libraries, not ${lib}")
      endif()
    endforeach()
  endforeach()
endfunction()

# ka1_gtest(NAME DIR LINKS libs...)
# One GoogleTest executable of every *_test.cpp in DIR, each case registered with CTest. A
# parameterised case is named by its index or by the suite's name generator, never by the printed
# parameter (NO_PRETTY_VALUES), so the CTest names stay the same from build to build.
function(ka1_gtest name dir)
  cmake_parse_arguments(ARG "" "" "LINKS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE KA1_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${props})
  # An executable whose cases run threads (LABELS threads) is built for the ThreadSanitizer run.
  if("threads" IN_LIST ARG_LABELS)
    add_dependencies(threads_tests ${name})
  endif()
endfunction()

# ka1_qtest(DIR LINKS libs...)
# One Qt Test executable per tst_*.cpp in DIR, run offscreen.
function(ka1_qtest dir)
  cmake_parse_arguments(ARG "" "" "LINKS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/tst_*.cpp)
  foreach(src ${sources})
    get_filename_component(base ${src} NAME_WE)
    add_executable(${base} ${src})
    set_target_properties(${base} PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${base} PRIVATE ${ARG_LINKS} Qt6::Test)
    target_compile_definitions(${base} PRIVATE KA1_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
      KA1_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    add_test(NAME ${base} COMMAND ${base})
    set_tests_properties(${base} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
    if(ARG_LABELS)
      set_tests_properties(${base} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
  endforeach()
endfunction()

# ka1_bench(NAME DIR LINKS libs...): one Google Benchmark executable of every .cpp in DIR.
function(ka1_bench name dir)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# ka1_thread_tests(tests...): the named Qt tests of the calling folder run threads of the project
# (capture, playback, hand-over, workers, the serial link): they get the label "threads", which the
# ThreadSanitizer build runs (scripts/test --tsan), and the target threads_tests builds them (with
# the programs they start, through their own dependencies). A GoogleTest executable whose cases run
# threads says so with ka1_gtest(... LABELS threads).
function(ka1_thread_tests)
  foreach(test ${ARGN})
    if(NOT TARGET ${test})
      message(FATAL_ERROR "ka1_thread_tests: no test executable ${test}")
    endif()
    set_property(TEST ${test} APPEND PROPERTY LABELS threads)
    add_dependencies(threads_tests ${test})
  endforeach()
endfunction()

# Every executable target in DIR and its subfolders.
function(ka1_collect_executables dir out)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(kind ${target} TYPE)
    if(kind STREQUAL "EXECUTABLE")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    ka1_collect_executables(${sub} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Under ThreadSanitizer every executable carries the project's defaults and suppressions
# (cmake/TsanDefaults.cpp.in, tests/tsan.supp), so a test, and each program it starts, runs with
# them without any environment. Called once at the end, when every target is declared.
function(ka1_add_tsan_defaults)
  set(supp ${PROJECT_SOURCE_DIR}/tests/tsan.supp)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${supp})
  file(READ ${supp} KA1_TSAN_SUPPRESSIONS)
  set(source ${PROJECT_BINARY_DIR}/TsanDefaults.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/TsanDefaults.cpp.in ${source} @ONLY)
  ka1_collect_executables(${PROJECT_SOURCE_DIR} executables)
  # Compiled once, linked into each.
  add_library(ka1_tsan_defaults OBJECT ${source})
  foreach(target ${executables})
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:ka1_tsan_defaults>)
  endforeach()
endfunction()
