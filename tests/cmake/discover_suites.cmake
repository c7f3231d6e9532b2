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
# A suite is skipped where none of its tests passed and each of the rest was skipped: after
# gtest's count of those passed, every line that starts with a bracket names a skipped test. A
# suite of failures alone passes none either, and must fail.
set(all_skipped [==[\[  PASSED  \] 0 tests\.[^[]*(\[  SKIPPED \][^[]*)*$]==])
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
      " SKIP_REGULAR_EXPRESSION [==[${all_skipped}]==])\n")
  endif()
endforeach()
file(WRITE "${output}" "${content}")
