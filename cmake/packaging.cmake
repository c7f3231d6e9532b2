# The Debian package: `cpack -G DEB` in a build directory makes quendral_<version>_<arch>.deb,
# holding /usr/bin/quendral, its manual page and the copyright and changelog under
# /usr/share/doc/quendral, and a lintian override for the statically linked program.

set(QUENDRAL_PACKAGE_CONTACT
    "quendral maintainers <maintainers@users.noreply.c-seed-8e32cc93.example>"
    CACHE STRING "Maintainer named in the package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_CONTACT "${QUENDRAL_PACKAGE_CONTACT}")
set(CPACK_STRIP_FILES ON)

# What `cmake --install` lays out, and the files only the package has.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/"
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian_docs;/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "percent errors of a compared pair against a reference pair")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "quendral reads a compared pair and a reference pair of numbers from the file
tmpfile in the current directory and prints both percent errors,
100 x (1 - compared / reference), as one line of two 16-column exponent fields.
It takes no options and is meant to be called from scripts.")
# Depends: from the libraries the binary links, as dpkg-shlibdeps (dpkg-dev) finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
