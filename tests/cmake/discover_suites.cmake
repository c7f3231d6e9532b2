# Run by the build after a test program is built (tests/CMakeLists.txt, quendral_discover_tests):
# lists the program's GoogleTest tests and writes a ctest file that runs each suite as one test,
# in one start of the emulator, or natively each test on its own. A test is skipped where the
# program exits 77, as it does once every test it ran has skipped (tests/support/test_main.cpp):
# one that skipped everything and then died fails. (GoogleTest's own gtest_discover_tests counts
# a test skipped wherever gtest's mark of a skip is in its output, whatever its exit status.)
#
#   cmake -D emulator=WORD|WORD... -D program=PATH -D prefix=PREFIX [-D each=test]
#         [-D properties=NAME|VALUE...] -D timeout=SECONDS -D output=FILE -P discover_suites.cmake
string(REPLACE "|" ";" emulator "${emulator}")
string(REPLACE "|" ";" properties "${properties}")
execute_process(COMMAND ${emulator} ${program} --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${program} --gtest_list_tests under ${emulator} failed: ${status}")
endif()

set(start "")
foreach(word IN LISTS emulator ITEMS "${program}")
  string(APPEND start " [==[${word}]==]")
endforeach()
set(settings " TIMEOUT ${timeout} SKIP_RETURN_CODE 77")
foreach(word IN LISTS properties)
  string(APPEND settings " [==[${word}]==]")
endforeach()
# A parameter's value may hold what a CMake list reads otherwise (a semicolon splits a line, a
# bracket or a backslash joins it to the next); no name holds any of them.
foreach(special IN ITEMS "\\" "[" "]" ";")
  string(REPLACE "${special}" "_" listing "${listing}")
endforeach()
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
set(suite "")
foreach(line IN LISTS lines)
  # A suite's line starts at the margin and ends its name, a C++ name with an instantiation's
  # name and a slash before it, with a dot; its tests are indented, a parameter's value after
  # them. That value may hold a line end of its own, whose next line is neither.
  set(name "")
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.(  #.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT each STREQUAL "test")
      set(name "${suite}")
      set(filter "${suite}.*")
    endif()
  elseif(each STREQUAL "test" AND line MATCHES "^  ([A-Za-z_][A-Za-z0-9_/]*)(  #.*)?$")
    set(name "${suite}.${CMAKE_MATCH_1}")
    set(filter "${name}")
  endif()
  if(name)
    string(APPEND content
      "add_test([==[${prefix}${name}]==]${start} [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${prefix}${name}]==] PROPERTIES${settings})\n")
  endif()
endforeach()
file(WRITE "${output}" "${content}")
