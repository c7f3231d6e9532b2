# The Debian package: `cpack -G DEB` in a build directory makes quendral_<version>_<arch>.deb,
# holding /usr/bin/quendral, its manual page and the copyright and changelog under
# /usr/share/doc/quendral, and a lintian override for the statically linked program (a static
# PIE, which lintian takes for a shared library).
#
# The Windows zip: in a Windows build, `cpack` makes quendral-<version>-windows-<processor>.zip,
# holding one folder of that name with quendral.exe, the manual as quendral.html, LICENSE.txt and
# README.txt (doc/CMakeLists.txt). The Debian settings below are for the .deb alone.

set(QUENDRAL_PACKAGE_CONTACT
    "quendral maintainers <maintainers@users.noreply.c-seed-8e32cc93.example>"
    CACHE STRING "Maintainer named in the package")

set(CPACK_GENERATOR DEB)  # ZIP for a Windows build, below
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_CONTACT "${QUENDRAL_PACKAGE_CONTACT}")
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")

# What `cmake --install` lays out, and the files only the package has.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/"
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian_docs;/")

# The zip's one folder holds the program and its documents side by side: what `cmake --install`
# lays out (bin/, share/man/) is for a Unix-like prefix, which a Windows user does not have. The
# processor is named as Windows downloads name it, from what the compiler says it builds for.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  install(TARGETS quendral RUNTIME DESTINATION . COMPONENT windows_zip EXCLUDE_FROM_ALL)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};windows_zip;/")
  if(QUENDRAL_TARGET_X86_64)
    set(quendral_windows_processor x86_64)
  elseif(QUENDRAL_TARGET_AARCH64)
    set(quendral_windows_processor arm64)
  elseif(QUENDRAL_TARGET_X86_32)
    set(quendral_windows_processor x86)
  else()
    string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" quendral_windows_processor)
  endif()
  set(CPACK_PACKAGE_FILE_NAME
      "${PROJECT_NAME}-${PROJECT_VERSION}-windows-${quendral_windows_processor}")
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_zip.cmake)
  set(CPACK_STRIP_FILES OFF)
  set(CPACK_QUENDRAL_STRIP ${CMAKE_STRIP})
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "percent errors of a compared pair against a reference pair")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "quendral reads a compared pair and a reference pair of numbers from the file
tmpfile in the current directory and prints both percent errors,
100 x (1 - compared / reference), as one line of two 16-column exponent fields.
It takes no options and is meant to be called from scripts.")
# The package is for the machine the program is built for, by Debian's name for it; CPack's own
# guess is the build machine's. The name comes from the compiler's target triplet, mapped as
# dpkg-architecture maps a GNU triplet (cpu-[vendor-]linux-abi): CMAKE_SYSTEM_PROCESSOR is
# whatever a toolchain file says, and cannot tell armhf from armel. A name given with
# -DCPACK_DEBIAN_PACKAGE_ARCHITECTURE wins; a target with none known stops cpack alone
# (cmake/package_time.cmake.in), never the build.
include(${CMAKE_CURRENT_LIST_DIR}/debian_architecture.cmake)
if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE AND NOT WIN32)
  quendral_target_triplet(quendral_target_triplet)
  quendral_debian_architecture(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${quendral_target_triplet}")
  if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
    message(STATUS "Package: no Debian architecture known for the target "
      "'${quendral_target_triplet}'; cpack will ask for -DCPACK_DEBIAN_PACKAGE_ARCHITECTURE")
  endif()
endif()

# Depends: none, since the Release program is a static PIE and links no library. Where it is
# linked dynamically (QUENDRAL_STATIC=OFF, or a target with no static PIE), dpkg-shlibdeps
# (dpkg-dev) works them out; it knows only the build machine's libraries, so for a cross build
# the dependency on the C library, the one library such a program links, is read from the
# program's symbol versions as cpack starts (cmake/package_time.cmake.in).
set(QUENDRAL_PACKAGE_PROGRAM "${PROJECT_BINARY_DIR}/src/quendral")
if(CMAKE_CROSSCOMPILING)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The 32-bit x86 program computes with SSE2 and scans with it (cmake/options.cmake), above
# Debian 12's i386 baseline: by Debian's isa-support convention such a package pre-depends on
# sse2-support, which will not install on a processor without SSE2, so the program is never
# unpacked where its first instructions would stop it.
if(QUENDRAL_TARGET_X86_32)
  set(CPACK_DEBIAN_PACKAGE_PREDEPENDS "sse2-support")
endif()

# Reproducible: every time stamp in the package is SOURCE_DATE_EPOCH, which cpack sets as it
# starts (cmake/package_time.cmake.in) to the time of the changelog's top entry where the
# environment has none; the program is stripped and holds no build path, and the compressed
# pages carry no time. The Windows program's header carries no time either
# (cmake/hardening.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/changelog_time.cmake)
quendral_changelog_time(QUENDRAL_PACKAGE_TIME ${PROJECT_SOURCE_DIR}/doc/debian/changelog)
configure_file(${CMAKE_CURRENT_LIST_DIR}/package_time.cmake.in
  ${PROJECT_BINARY_DIR}/CPackPackageTime.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackPackageTime.cmake)

include(CPack)
