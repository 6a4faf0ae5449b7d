# Build settings of every target in one place: compiler cache, warnings,
# sanitizers, debug information, linker, and the per-target settings that
# quill_add_library, quill_add_test and quill_add_fuzzer apply (unity
# batches and precompiled headers). A new folder's library inherits them all.

set(QUILL_DEBUG_INFO "full" CACHE STRING "Debug information: full, line (-g1, enough for stack traces) or none")
set_property(CACHE QUILL_DEBUG_INFO PROPERTY STRINGS full line none)
option(QUILL_UNITY "Compile the sources of each library and test executable in unity batches" ON)
# Sixteen sources a batch parse the shared headers half as often as eight;
# two sources of one library may then share a batch, so file-scope helpers
# of a library need names of their own.
set(QUILL_UNITY_BATCH 16 CACHE STRING "Sources per unity batch")
# Test files keep their helpers in a namespace of their own (see
# quill_unity_test_sources), so many share a batch safely; each batch
# instantiates the GoogleTest and Qt templates once for all of its files.
set(QUILL_UNITY_TEST_BATCH 16 CACHE STRING "Sources per unity batch of a test executable")
# The sanitizer tree makes the same batches with their sources in reverse
# order: a source that leans on an include or a helper of an earlier source
# of its batch in the normal tree has none of those before it there, so the
# two trees together check what sources_compile_alone checks, and the
# normal tree's check leaves out what the sanitizer tree builds.
option(QUILL_UNITY_REVERSED "Fill each unity batch in reverse source order" ${QUILL_SANITIZE})
option(QUILL_PCH "Precompile the standard, Qt and GoogleTest headers of the libraries, tests and fuzz targets" ON)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Precompiled headers keep their cache hits only with these sloppinesses.
  set(launcher ${CMAKE_COMMAND} -E env "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

# Debug information: -g1 keeps function names and lines for stack traces
# at a fraction of the compile and link time of full information.
if(NOT QUILL_DEBUG_INFO STREQUAL "full")
  if(QUILL_DEBUG_INFO STREQUAL "line")
    set(debug_flag "-g1")
  else()
    set(debug_flag "")
  endif()
  foreach(config DEBUG RELWITHDEBINFO)
    foreach(lang C CXX)
      string(REGEX REPLACE "(^| )-g[0-9]?( |$)" " ${debug_flag} " CMAKE_${lang}_FLAGS_${config}
             "${CMAKE_${lang}_FLAGS_${config}}")
    endforeach()
  endforeach()
endif()

# lld links far faster than the default linker where the set-up installed it.
include(CheckLinkerFlag)
find_program(QUILL_LLD ld.lld)
if(QUILL_LLD)
  check_linker_flag(CXX "-fuse-ld=lld" QUILL_HAVE_LLD)
  if(QUILL_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

if(QUILL_SANITIZE AND QUILL_FUZZ)
  # One tree for the library tests under the sanitizers and the fuzz
  # targets: everything is instrumented for coverage too; the tests link
  # without the fuzzer driver. Undefined behaviour stays recoverable so the
  # test run can halt on it (UBSAN_OPTIONS=halt_on_error=1) while a fuzz run
  # goes on.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(QUILL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(QUILL_FUZZ)
  # Instrument the library for coverage; fuzz targets link the fuzzer driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

include_directories(${CMAKE_SOURCE_DIR})

# Headers precompiled once per kind of target: the standard headers most
# sources use (every library, plain or Qt), for the Qt layers the Qt headers
# most sources include, for the tests GoogleTest, and for the tests of the
# Qt layers the Qt test library and the widgets their files drive.
set(QUILL_PCH_STD <algorithm> <array> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
    <functional> <map> <memory> <string> <string_view> <unordered_map> <utility> <vector>)
set(QUILL_PCH_QT <QByteArray> <QCoreApplication> <QFile> <QFileInfo> <QList> <QObject> <QPointer>
    <QRegularExpression> <QString> <QStringList> <QTextStream> <QApplication> <QWidget> <QLabel>
    <QLineEdit> <QMainWindow> <QAction>)
set(QUILL_PCH_TEST <gtest/gtest.h>)
set(QUILL_PCH_QT_TEST <QTest> <QSignalSpy> <QComboBox> <QImage> <QPushButton> <QTextEdit> <sstream>)

# Test sources are mostly assertion macros, which cost far more to optimise
# than they gain: they compile without optimisation (the libraries they
# test keep theirs) unless QUILL_TEST_OPTIMIZE asks otherwise.
option(QUILL_TEST_OPTIMIZE "Optimise the test sources as the libraries are" OFF)
function(quill_test_options target)
  if(NOT QUILL_TEST_OPTIMIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
  # A test fixture in a file's anonymous namespace is the base of the test
  # classes of the file's own namespace; in a unity batch GCC takes that
  # for a header's doing and warns.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  if(QUILL_SANITIZE AND QUILL_FUZZ)
    # The fuzzers never run test code: the tests keep the sanitizers but
    # not the fuzzing coverage, which costs a quarter of their compiling.
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
endfunction()

# quill_apply_settings(<target> [TEST]): the per-target settings. Sources
# go into unity batches; every target gets the standard headers
# precompiled, targets that use Qt the Qt headers, tests the GoogleTest
# headers. Called when the folder's CMakeLists.txt is done (or, for a fuzz
# target, once it links its libraries), so that the target's libraries are
# known.
function(quill_apply_settings target)
  # ARGV1 of a call without it would be the caller's own.
  set(kind "")
  if(ARGC GREATER 1)
    set(kind ${ARGV1})
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  quill_automoc_where_needed(${target})
  quill_resources_without_moc(${target})
  get_target_property(automoc ${target} AUTOMOC)
  if(automoc AND QUILL_MOC)
    set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${QUILL_MOC})
  endif()
  if(QUILL_UNITY)
    set(batch ${QUILL_UNITY_BATCH})
    if(kind STREQUAL "TEST")
      set(batch ${QUILL_UNITY_TEST_BATCH})
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
    if(kind STREQUAL "TEST")
      quill_unity_test_sources(${target})
    endif()
    if(QUILL_UNITY_REVERSED)
      quill_reverse_within_batches(${target})
    endif()
  endif()
  if(kind STREQUAL "TEST")
    quill_test_options(${target})
  endif()
  if(NOT QUILL_PCH)
    return()
  endif()
  get_target_property(dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
  if(rel MATCHES "^tests/")
    string(REGEX REPLACE "^tests/" "" rel "${rel}")
  endif()
  quill_layer_of("${rel}" layer folder)
  list(FIND QUILL_LAYERS ${QUILL_FIRST_QT_LAYER} first_qt)
  get_target_property(links ${target} LINK_LIBRARIES)
  if(layer EQUAL -1)
    # A program outside the layers (a bench, a tool) sits on the highest
    # layer it links.
    foreach(lib IN LISTS links)
      if(TARGET ${lib})
        get_target_property(lib_dir ${lib} SOURCE_DIR)
        if(lib_dir)
          file(RELATIVE_PATH lib_rel ${CMAKE_SOURCE_DIR} ${lib_dir})
          quill_layer_of("${lib_rel}" lib_layer lib_folder)
          if(lib_layer GREATER layer)
            set(layer ${lib_layer})
          endif()
        endif()
      endif()
    endforeach()
  endif()
  # A target of a plain layer that links Qt (a test using a Qt oracle)
  # compiles position-independent as Qt asks, so it needs a header made so.
  set(qt_linked "")
  if(layer LESS first_qt AND "${links}" MATCHES "Qt6::")
    set(qt_linked QT_LINKED)
  endif()
  set(headers)
  # GCC spends its time on optimising the plain libraries (the Release
  # tree): a header of its own for them costs more than it saves.
  if(layer GREATER_EQUAL first_qt OR kind STREQUAL "TEST" OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(headers ${QUILL_PCH_STD})
  endif()
  if(layer GREATER_EQUAL first_qt)
    list(APPEND headers ${QUILL_PCH_QT})
  endif()
  if(kind STREQUAL "TEST")
    list(APPEND headers ${QUILL_PCH_TEST})
    if(layer GREATER_EQUAL first_qt)
      list(APPEND headers ${QUILL_PCH_QT_TEST})
    endif()
  endif()
  if(NOT headers)
    return()
  endif()
  # A precompiled header made with other -D options serves a target as long
  # as the headers do not test them (GCC), or as long as every macro of the
  # header's own command line is defined alike on the target's (clang, which
  # keeps the header's macros defined): the donor links only what every
  # target of its kind links, so targets of one kind share one, and a tiny
  # target compiles it once instead of once per library and test. Targets
  # of other compile options (-ffp-contract=off, the tests' -O0) get a
  # donor compiled with them.
  get_target_property(options ${target} COMPILE_OPTIONS)
  if(NOT options)
    set(options "")
  endif()
  # Executables and libraries compile alike (Qt asks both to be
  # position-independent), so the kind is the tests or the rest: a test's
  # helper library shares the tests' header, a fuzz target or a bench the
  # libraries'.
  set(donor_type STATIC_LIBRARY)
  if(kind STREQUAL "TEST")
    set(donor_type EXECUTABLE)
  endif()
  quill_pch_donor(donor ${donor_type} "${headers}" ${layer} ${first_qt} "${kind}" "${qt_linked}" "${options}")
  target_precompile_headers(${target} REUSE_FROM ${donor})
endfunction()

# quill_unity_sources(<target> <c> <cxx> <others>): the target's sources as
# CMake's unity batches take them: the C and the C++ sources that go into
# batches, in order, and the rest (sources kept out of batches, headers,
# generator expressions). Without unity batches every source is in <others>.
function(quill_unity_sources target c_out cxx_out others_out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(unity ${target} UNITY_BUILD)
  set(others)
  set(c_sources)
  set(cxx_sources)
  foreach(src IN LISTS sources)
    set(lang "")
    if(unity AND NOT src MATCHES "^\\$<")
      get_source_file_property(skip ${src} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
      if(NOT skip)
        if(src MATCHES "\\.c$")
          set(lang c)
        elseif(src MATCHES "\\.(cc|cpp|cxx)$")
          set(lang cxx)
        endif()
      endif()
    endif()
    if(lang)
      list(APPEND ${lang}_sources ${src})
    else()
      list(APPEND others ${src})
    endif()
  endforeach()
  set(${c_out} ${c_sources} PARENT_SCOPE)
  set(${cxx_out} ${cxx_sources} PARENT_SCOPE)
  set(${others_out} ${others} PARENT_SCOPE)
endfunction()

# quill_reverse_within_batches(<target>): the same unity batches as CMake
# makes them (consecutive sources of one language, the target's
# UNITY_BUILD_BATCH_SIZE each, those kept out of batches left aside), each
# with its sources in reverse order. Whole batches keep their members, so names that two sources of
# different batches share never meet.
function(quill_reverse_within_batches target)
  quill_unity_sources(${target} c_sources cxx_sources ordered)
  get_target_property(size ${target} UNITY_BUILD_BATCH_SIZE)
  foreach(lang c cxx)
    list(LENGTH ${lang}_sources count)
    set(start 0)
    while(start LESS count)
      list(SUBLIST ${lang}_sources ${start} ${size} batch)
      list(REVERSE batch)
      list(APPEND ordered ${batch})
      math(EXPR start "${start} + ${size}")
    endwhile()
  endforeach()
  set_target_properties(${target} PROPERTIES SOURCES "${ordered}")
endfunction()

# quill_moc_without_system_includes(): automoc's moc runs through
# cmake/moc.sh, which leaves out the compiler's own include folders (see
# there). Called once Qt is found.
function(quill_moc_without_system_includes)
  get_target_property(moc Qt6::moc IMPORTED_LOCATION)
  if(NOT moc OR NOT CMAKE_HOST_UNIX)
    return()
  endif()
  set(QUILL_MOC_REAL ${moc})
  list(JOIN CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES ";" QUILL_MOC_DROPPED)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/moc.sh.in ${CMAKE_BINARY_DIR}/moc.sh @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(QUILL_MOC ${CMAKE_BINARY_DIR}/moc.sh PARENT_SCOPE)
endfunction()

# quill_automoc_where_needed(<target>): moc runs only for targets that have
# something for it. A target without any Q_OBJECT, Q_GADGET or Q_NAMESPACE
# in its sources or the headers beside them would still compile an empty
# mocs_compilation.cpp, which costs a whole precompiled header load (about
# a second and a half each, over a hundred targets).
function(quill_automoc_where_needed target)
  get_target_property(automoc ${target} AUTOMOC)
  if(NOT automoc)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(src IN LISTS sources)
    if(src MATCHES "^\\$<" OR NOT src MATCHES "\\.(c|cc|cpp|h|hpp)$")
      continue()
    endif()
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${dir})
    get_filename_component(stem ${path} NAME_WLE)
    get_filename_component(folder ${path} DIRECTORY)
    foreach(candidate ${path} ${folder}/${stem}.h ${folder}/${stem}.hpp ${folder}/${stem}_p.h)
      if(EXISTS ${candidate})
        file(STRINGS ${candidate} marker REGEX "(Q_OBJECT|Q_GADGET|Q_NAMESPACE)" LIMIT_COUNT 1)
        if(marker)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

# The object libraries that compile a target's embedded resources have
# nothing for moc either.
function(quill_resources_without_moc target)
  foreach(i RANGE 1 9)
    if(TARGET ${target}_resources_${i})
      set_target_properties(${target}_resources_${i} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
endfunction()

# Test files share a unity batch only when they keep their helpers in a
# namespace named after the file (namespace <file stem> { ... } after the
# includes, the stem perhaps behind a prefix: fea_gsub_test), since helpers
# of different files often share names; a file without one compiles on its
# own until it gets one.
function(quill_unity_test_sources target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.(cpp|cc)$")
      continue()
    endif()
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${dir})
    get_filename_component(stem ${src} NAME_WE)
    string(MAKE_C_IDENTIFIER "${stem}" stem)
    file(STRINGS ${path} marker REGEX "^namespace ([A-Za-z0-9_]+_)?${stem} {$" LIMIT_COUNT 1)
    if(NOT marker)
      set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# quill_pch_donor(<out> <type> <headers> <layer> <first Qt layer> [TEST] [QT_LINKED] <options>):
# the target that compiles the precompiled header for targets of this type,
# header set and compile options, made on first use. It links what such
# targets link (Qt, GoogleTest, the test support) so that it compiles with
# the same position independence and flags.
function(quill_pch_donor out type headers layer first_qt test qt_linked options)
  string(MD5 key "${type};${headers};${test};${qt_linked};${options}")
  string(SUBSTRING "${key}" 0 8 key)
  set(name quill_pch_${key})
  set(${out} ${name} PARENT_SCOPE)
  if(TARGET ${name})
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  if(type STREQUAL "EXECUTABLE")
    file(WRITE ${source} "int main() { return 0; }\n")
    add_executable(${name} ${source})
  else()
    file(WRITE ${source} "void ${name}() {}\n")
    add_library(${name} STATIC ${source})
  endif()
  if(layer GREATER_EQUAL first_qt)
    target_link_libraries(${name} PRIVATE Qt6::Widgets)
  elseif(qt_linked)
    target_link_libraries(${name} PRIVATE Qt6::Core)
  endif()
  if(test STREQUAL "TEST")
    target_link_libraries(${name} PRIVATE testsupport GTest::gtest GTest::gmock)
    if(layer GREATER_EQUAL first_qt)
      # The Qt test library's headers without its definitions: linking it
      # would define the donor's build folder (QT_TESTCASE_BUILDDIR), which
      # differs in every test folder.
      target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
    endif()
  endif()
  target_compile_options(${name} PRIVATE ${options})
  target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

# quill_add_library(<name> <sources...>): one folder's library (static, or
# an interface library when the folder has headers only). Every library is
# made through here so that build settings live in one place.
function(quill_add_library name)
  set(compiled ${ARGN})
  list(FILTER compiled INCLUDE REGEX "\\.(c|cc|cpp|ui|qrc)$")
  if(compiled)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    if(CMAKE_AUTOUIC)
      # Generated form headers (ui_*.h) are part of the public headers.
      target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/include)
    endif()
    # Deferred arguments are read when the call runs: spell the name out now.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL quill_apply_settings [[${name}]])")
  else()
    add_library(${name} INTERFACE ${ARGN})
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
  endif()
  set_property(GLOBAL APPEND PROPERTY QUILL_LIBRARIES ${name})
endfunction()
