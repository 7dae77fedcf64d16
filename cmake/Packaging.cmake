# `make package`: a Debian package of what `cmake --install` installs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zembrat)
set(CPACK_PACKAGE_VENDOR "The Zembrat authors")
# Debian's synopsis starts without an article, and no line of the description passes 80
# columns.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop benchmark of line drawing on an 8-bit surface")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Zembrat draws one fixed segment thousands of times in three ways (a 2D\n"
       "library's line primitive, the line equation in floating point, and an\n"
       "incremental integer method) and reports how long each took.\n"
       "zembrat-report measures the same runs from the command line, compares\n"
       "saved reports, and sets the methods beside the line primitives of\n"
       "cairo, Qt, SDL2, SDL2_gfx, GD, Imlib2 and CImg, and beside a line of\n"
       "the user's own, written in C against the header this package installs\n"
       "and loaded as a plugin.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZEMBRAT_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZEMBRAT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so shlibdeps cannot see it: the line lab's pictures need it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "plplot-driver-cairo")
# zembrat-report --counter instructions runs itself under it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "valgrind")
include(CPack)
