# The end-to-end tests of this build's program, run by the harness of another build of this
# project for this machine (QUENDRAL_E2E_HARNESS_BUILD: the ci build, in the presets that name
# it), built once there and started here with QUENDRAL_E2E_START naming this build's
# start-quendral file (src/CMakeLists.txt): the emulator that runs the program, if any, and the
# program. The harness is not compiled for each target nor run under its emulator, only the
# program is. This build asks that one to bring its harness up to date, then lists its suites;
# each suite is one ctest test here, as under an emulator (tests/CMakeLists.txt).
set(harness_program ${QUENDRAL_E2E_HARNESS_BUILD}/tests/e2e/quendral_e2e)
set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/quendral_e2e_suites.cmake)
add_custom_target(quendral_e2e_harness ALL
  COMMAND ${CMAKE_COMMAND} --build ${QUENDRAL_E2E_HARNESS_BUILD} --target quendral_e2e
  COMMAND ${CMAKE_COMMAND}
    -D "emulator=${CMAKE_COMMAND}|-E|env|QUENDRAL_E2E_START=${PROJECT_BINARY_DIR}/start-quendral"
    -D program=${harness_program} -D prefix=e2e. -D timeout=900 -D output=${suites_file}
    -P ${PROJECT_SOURCE_DIR}/tests/cmake/discover_suites.cmake
  BYPRODUCTS ${suites_file}
  VERBATIM)
add_dependencies(quendral_e2e_harness quendral)
if(TARGET wine_prefix)
  add_dependencies(quendral_e2e_harness wine_prefix)
endif()
# A build of some targets alone leaves the suites unlisted: they stand as one test that fails.
set(include_file ${CMAKE_CURRENT_BINARY_DIR}/quendral_e2e_include.cmake)
file(WRITE ${include_file}
  "if(EXISTS [==[${suites_file}]==])\n"
  "  include([==[${suites_file}]==])\n"
  "else()\n"
  "  add_test([==[e2e.not_built]==] [==[${CMAKE_COMMAND}]==] -E false)\n"
  "endif()\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
