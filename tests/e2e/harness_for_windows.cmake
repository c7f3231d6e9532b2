# The end-to-end harness for a Windows build (tests/e2e/CMakeLists.txt): this project again,
# configured for the build machine with its own compiler and GoogleTest, of which only the
# harness is built. It runs this build's quendral.exe, started as ctest starts this build's
# programs (CMAKE_CROSSCOMPILING_EMULATOR: Wine).
include(ExternalProject)

# What the harness cannot do through Wine, a Windows program does for it: start quendral.exe with
# a standard handle missing, or with tmpfile held open without sharing.
add_executable(quendral_launcher_for_windows launcher_for_windows.cpp)
target_link_libraries(quendral_launcher_for_windows PRIVATE quendral_options)

set(harness_dir ${CMAKE_CURRENT_BINARY_DIR}/harness)
set(harness_program ${harness_dir}/tests/e2e/quendral_e2e)
set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/quendral_e2e_suites.cmake)
ExternalProject_Add(quendral_e2e_harness
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${harness_dir}
  CMAKE_ARGS
    -DQUENDRAL_E2E_PROGRAM=$<TARGET_FILE:quendral>
    -DQUENDRAL_E2E_LAUNCHER=$<TARGET_FILE:quendral_launcher_for_windows>
  CMAKE_CACHE_ARGS
    -DCMAKE_BUILD_TYPE:STRING=Release
    -DQUENDRAL_BUILD_TESTS:BOOL=ON
    -DQUENDRAL_STATIC:BOOL=OFF
    -DQUENDRAL_WARNINGS_AS_ERRORS:BOOL=${QUENDRAL_WARNINGS_AS_ERRORS}
    -DQUENDRAL_E2E_EMULATOR:STRING=${CMAKE_CROSSCOMPILING_EMULATOR}
    -DQUENDRAL_E2E_WINDOWS:BOOL=ON
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${harness_dir} --target quendral_e2e
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${harness_program}
  INSTALL_COMMAND ""
  DEPENDS quendral quendral_launcher_for_windows wine_prefix)
# Each suite one test, as under an emulator (tests/CMakeLists.txt): Wine starts for each run.
ExternalProject_Add_Step(quendral_e2e_harness suites
  COMMAND ${CMAKE_COMMAND} -D emulator= -D program=${harness_program} -D prefix=e2e.
    -D timeout=900 -D output=${suites_file}
    -P ${PROJECT_SOURCE_DIR}/tests/cmake/discover_suites.cmake
  DEPENDEES build
  BYPRODUCTS ${suites_file}
  ALWAYS ON)
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${suites_file})
