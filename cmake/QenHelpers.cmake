# qen_add_library(name [SEPARATE_UNITS] [DIRS ...] [LIBS ...]): one static library from every .cpp of a
# folder and its sub-folders, so that adding a source file needs no build edit. With QEN_UNITY_LIBS the
# sources are compiled several to a unit, so a name private to one source must not be repeated in
# another source of the same library (a repeated helper or constant lives in a header of the folder).
# SEPARATE_UNITS keeps a library whose sources still repeat such names at one source a unit.
function(qen_add_library name)
  cmake_parse_arguments(ARG "SEPARATE_UNITS" "" "DIRS;LIBS" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(sources "")
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    # A program's entry lives in a program/ sub-folder and is built into its executable, not the library.
    list(FILTER found EXCLUDE REGEX "/program/")
    list(APPEND sources ${found})
  endforeach()
  # A folder with no sources yet makes no library; its users see it through TARGET_NAME_IF_EXISTS.
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  if(QEN_UNITY_LIBS AND NOT ARG_SEPARATE_UNITS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QEN_UNITY_LIBS_BATCH})
    # A class of a source with a member of a type private to that source: in a unit the source is an
    # included file, which the compiler would otherwise warn of (only GCC has the warning).
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# qen_add_sized_gui_tests(prefix SUITE suite SOURCES ... LIBS ...): one GUI test program for each display
# size the control runs at (prefix_640x480_gui_tests, ...), each told its size (QEN_TEST_SCREEN_WIDTH,
# QEN_TEST_SCREEN_HEIGHT) and the name of its test suite (QEN_SIZED_SUITE, suite followed by At640x480, ...).
function(qen_add_sized_gui_tests prefix)
  cmake_parse_arguments(ARG "" "SUITE" "SOURCES;LIBS" ${ARGN})
  foreach(size 640x480 800x600 1024x768)
    string(REPLACE "x" ";" sides ${size})
    list(GET sides 0 width)
    list(GET sides 1 height)
    qen_add_test(${prefix}_${size}_gui_tests SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS} LABELS gui)
    target_compile_definitions(${prefix}_${size}_gui_tests PRIVATE QEN_TEST_SCREEN_WIDTH=${width}
      QEN_TEST_SCREEN_HEIGHT=${height} QEN_SIZED_SUITE=${ARG_SUITE}At${size})
  endforeach()
endfunction()

# qen_add_test(name [THREADS] SOURCES ... LIBS ... [LABELS ...]): a GoogleTest program whose cases CTest
# lists one by one. Tests run with the source tree and the installation folder known to them, each
# process on a machine root of its own (tests/support/OwnMachine.cpp). THREADS labels a program that
# starts threads "threads"; every GUI program (label "gui") starts them too, since the platform layer
# reads the X connection on a thread of its own. The race check (scripts/thread-check) runs both labels.
function(qen_add_test name)
  cmake_parse_arguments(ARG "THREADS" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_sources(${name} PRIVATE $<TARGET_OBJECTS:qen_own_machine>)
  # Windows read their texts from the language modules: without them a test would stop on the modal
  # box that reports the missing module instead of running.
  if(TARGET qen_lang_modules)
    add_dependencies(${name} qen_lang_modules)
  endif()
  target_compile_definitions(${name} PRIVATE
    QEN_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QEN_INSTALL_DIR="${QEN_INSTALL_DIR}")
  # In a debug build the test sources themselves are not optimised: the code they test keeps its own
  # level, and the large test sources, most of the build, compile in about two thirds of the time.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:-O0>)
  # The test sources are compiled eight to a unit: each one alone spends most of its time on the same
  # test-framework templates, so a unit of eight takes about the time of three. A name private to one
  # test file must therefore not be repeated in another of the same program.
  if(QEN_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # A fixture private to its file is, in a unit, defined in an included file: not a fault here.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  # One label a program: the discovery of the cases hands a property's list on flattened.
  set(label ${ARG_LABELS})
  if(ARG_THREADS AND NOT label)
    set(label threads)
  endif()
  set(properties ENVIRONMENT "QEN_INSTALL_DIR=${QEN_INSTALL_DIR}")
  if(label)
    list(APPEND properties LABELS "${label}")
  endif()
  # A build for one check (QEN_TEST_LABELS set) registers only the programs with one of those labels,
  # and builds them with the target qen_labelled_tests.
  if(QEN_TEST_LABELS AND NOT label IN_LIST QEN_TEST_LABELS)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    return()
  endif()
  if(NOT TARGET qen_labelled_tests)
    add_custom_target(qen_labelled_tests)
  endif()
  add_dependencies(qen_labelled_tests ${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# qen_add_bench(name SOURCES ... LIBS ...): a Google Benchmark program.
function(qen_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# qen_add_folder_tests(prefix [THREADS] LIBS ... [GUI_LIBS ...]): every *_test.cpp below the current test
# folder becomes one test program <prefix>_tests (THREADS: it starts threads); those under a gui/
# sub-folder become <prefix>_gui_tests, labelled gui, with the Xvfb harness. GUI_LIBS are linked into
# the GUI program only, so that the plain one can stay below the screens.
function(qen_add_folder_tests prefix)
  cmake_parse_arguments(ARG "THREADS" "" "LIBS;GUI_LIBS" ${ARGN})
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  set(plain "")
  set(gui "")
  foreach(file IN LISTS all)
    if(file MATCHES "/gui/")
      list(APPEND gui ${file})
    else()
      list(APPEND plain ${file})
    endif()
  endforeach()
  if(plain)
    set(threads "")
    if(ARG_THREADS)
      set(threads THREADS)
    endif()
    qen_add_test(${prefix}_tests ${threads} SOURCES ${plain} LIBS ${ARG_LIBS})
  endif()
  if(gui)
    qen_add_test(${prefix}_gui_tests SOURCES ${gui} LIBS ${ARG_LIBS} ${ARG_GUI_LIBS} qen_test_support LABELS gui)
  endif()
endfunction()
