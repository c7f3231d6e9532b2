# i686-linux-gnu (Debian's i386): see linux-gnu.cmake.
set(QUENDRAL_TARGET_TRIPLE i686-linux-gnu)
set(QUENDRAL_TARGET_PROCESSOR i686)
set(QUENDRAL_TARGET_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)

# An x86-64 kernel runs i386 programs itself where it has the 32-bit interface (IA32
# emulation), and faster than qemu: there the tests run natively, and qemu-i386 only for its CPU
# models (QUENDRAL_CPU_MODEL_EMULATOR, tests/byte_scan). A static program that does nothing
# tells whether the kernel runs one; the test programs are static too (tests/CMakeLists.txt), as
# this machine has no i386 C library of its own.
if(CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64" AND NOT DEFINED QUENDRAL_I386_RUNS_NATIVELY)
  set(probe_dir ${CMAKE_BINARY_DIR}/CMakeFiles/i386_probe)
  file(MAKE_DIRECTORY ${probe_dir})
  file(WRITE ${probe_dir}/probe.c "int main(void) { return 0; }\n")
  execute_process(COMMAND ${CMAKE_C_COMPILER} -static -o ${probe_dir}/probe ${probe_dir}/probe.c
    RESULT_VARIABLE built OUTPUT_QUIET ERROR_QUIET)
  set(QUENDRAL_I386_RUNS_NATIVELY OFF)
  if(built EQUAL 0)
    execute_process(COMMAND ${probe_dir}/probe RESULT_VARIABLE ran OUTPUT_QUIET ERROR_QUIET
      TIMEOUT 10)
    if(ran EQUAL 0)
      set(QUENDRAL_I386_RUNS_NATIVELY ON)
    endif()
  endif()
endif()
if(QUENDRAL_I386_RUNS_NATIVELY)
  set(QUENDRAL_CPU_MODEL_EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR})
  set(CMAKE_CROSSCOMPILING_EMULATOR "")
endif()
