# `make package`: a Debian package of what `cmake --install` installs.
set(ZEMBRAT_MAINTAINER "The Zembrat authors <zembrat@users.noreply.github.com>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zembrat)
set(CPACK_PACKAGE_VENDOR "The Zembrat authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Zembrat draws one fixed segment thousands of times in three ways (a 2D library's line\n"
       "primitive, the line equation in floating point, and an incremental integer method) and\n"
       "reports how long each took. zembrat-report measures the same runs from the command line.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZEMBRAT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so shlibdeps cannot see it: the line lab's pictures need it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "plplot-driver-cairo")
include(CPack)
