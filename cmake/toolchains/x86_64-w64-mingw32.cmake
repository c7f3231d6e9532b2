# Cross-building the Windows x86-64 program with MinGW-w64's posix-thread compilers
# (g++-mingw-w64-x86-64-posix) and running what is built under Wine (Debian's wine64).
#
# Everything is linked statically: MinGW's C++ runtime and its thread library are DLLs that a
# Windows machine does not have, so the program needs nothing beyond Windows' own DLLs.
#
# The C runtime is msvcrt.dll, the one that every Windows since XP has: Debian's MinGW-w64 builds
# its C++ library, its startup code and libmingwex for it (-dumpspecs: -lmsvcrt), and it is
# kept so here on purpose. Debian ships MinGW-w64's libraries for the UCRT too (libucrt.a) and
# Wine has a ucrtbase.dll, but a program linked to the UCRT by this compiler would mix the two
# runtimes' headers in one program. Where a call finds an argument invalid, a Windows C runtime
# may call a handler that ends the program: system_io_windows.cpp installs one that returns.
#
# Tests and the end-to-end harness run the programs through CMAKE_CROSSCOMPILING_EMULATOR. Wine
# keeps its Windows installation (a prefix) in the build tree, made on the first start, so a
# build neither reads nor changes the user's ~/.wine; its own log lines are silenced but for
# those of a failed start (wine-with-server), so what a test sees is what the program wrote.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUENDRAL_TARGET_TRIPLE x86_64-w64-mingw32)
set(CMAKE_CXX_COMPILER ${QUENDRAL_TARGET_TRIPLE}-g++-posix)
set(CMAKE_C_COMPILER ${QUENDRAL_TARGET_TRIPLE}-gcc-posix)
set(CMAKE_RC_COMPILER ${QUENDRAL_TARGET_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUENDRAL_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Debian 12's wine64 installs its loader as /usr/lib/wine/wine64 and nothing on the PATH; the
# wine package adds /usr/bin/wine, which starts the same loader.
find_program(QUENDRAL_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CACHE)
if(NOT QUENDRAL_WINE)
  message(FATAL_ERROR "Wine not found: scripts/install-packages windows")
endif()
# The prefix is made by the build (the wine_prefix target), before anything runs under it: a
# first start says so on standard error. mscoree and mshtml off: a new prefix would otherwise
# offer to download Mono and Gecko. env by its path: the end-to-end harness starts programs with
# execve(2) and an empty environment, so with no PATH to search.
set(QUENDRAL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
find_program(QUENDRAL_ENV env REQUIRED NO_CACHE)
# Each start goes through wine-with-server, which makes sure of the prefix's server first, so
# that parallel starts do not race to make it.
find_program(QUENDRAL_WINESERVER NAMES wineserver PATHS /usr/lib/wine REQUIRED NO_CACHE)
# Wine's preloader (Debian's wine64-preloader, which wine64 only suggests), a static program that
# Wine's loader starts itself through where it is beside it, keeps Wine's fixed addresses free
# before anything else is mapped. Without it, Linux places the loader's heap anywhere in the
# gigabyte above the loader, and about one start in five thousand finds the heap on the page
# that Wine needs at 0x7ffe0000 and fails, before the program runs (wine-with-server). There the
# address space is laid out without randomness instead (setarch -R), which keeps the heap below.
get_filename_component(wine_directory ${QUENDRAL_WINE} DIRECTORY)
find_program(QUENDRAL_WINE_PRELOADER NAMES wine64-preloader PATHS ${wine_directory} /usr/lib/wine
  NO_DEFAULT_PATH NO_CACHE)
set(start_wine "")
if(NOT QUENDRAL_WINE_PRELOADER)
  find_program(QUENDRAL_SETARCH setarch REQUIRED NO_CACHE)
  set(start_wine ${QUENDRAL_SETARCH} x86_64 -R)
  message(STATUS "Wine has no preloader here (wine64-preloader): it starts with the address "
    "space laid out without randomness (setarch -R)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUENDRAL_ENV} WINEPREFIX=${QUENDRAL_WINE_PREFIX} WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml= ${start_wine} /bin/sh
    ${CMAKE_CURRENT_LIST_DIR}/wine-with-server ${QUENDRAL_WINE} ${QUENDRAL_WINESERVER})
