# Run by ctest's build step after a test program is built under an emulator (tests/CMakeLists.txt,
# quendral_discover_tests): lists the program's GoogleTest suites and writes a ctest file that
# runs each suite as one test, in one start of the emulator.
#
#   cmake -D emulator=WORD|WORD... -D program=PATH -D prefix=PREFIX -D timeout=SECONDS
#         -D output=FILE -P discover_suites.cmake
string(REPLACE "|" ";" emulator "${emulator}")
execute_process(COMMAND ${emulator} ${program} --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${program} --gtest_list_tests under ${emulator} failed: ${status}")
endif()

set(start "")
foreach(word IN LISTS emulator ITEMS "${program}")
  string(APPEND start " [==[${word}]==]")
endforeach()
string(REPLACE "\n" ";" lines "${listing}")
# A suite is skipped where it passed nothing and skipped every test it ran; gtest then ends on
# the list of those. A suite that passed nothing because its tests failed is a failure: ctest
# takes a match of the skip expression before the status, so the expression must not match it.
# The expression is written as a quoted argument, where \n is a line end.
set(skipped_all [=["\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:\n(\\[  SKIPPED \\] [^\n]*\n)*$"]=])
set(content "")
foreach(line IN LISTS lines)
  # A suite's line starts at the margin and ends its name, a C++ name with an instantiation's
  # name and a slash before it, with a dot; its tests are indented. A parameter's value printed
  # after a test may hold a line end of its own, whose next line is neither.
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.(  #.*)?$")
    set(name "${prefix}${CMAKE_MATCH_1}")
    string(APPEND content
      "add_test([==[${name}]==]${start} [==[--gtest_filter=${CMAKE_MATCH_1}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT ${timeout}"
      " SKIP_REGULAR_EXPRESSION ${skipped_all})\n")
  endif()
endforeach()
file(WRITE "${output}" "${content}")
