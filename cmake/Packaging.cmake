# `make package`: a Debian package of the command, its manual page, the web app
# and the README, made by CPack. Its dependencies are worked out from the binary
# by dpkg-shlibdeps, so they follow whatever the command links.

# The manual page, from the command's own --help (help2man), so it never falls behind.
find_program(HELP2MAN help2man REQUIRED)
set(man_page ${CMAKE_BINARY_DIR}/man/dotloom.1.gz)
set(man_extras ${PROJECT_SOURCE_DIR}/packaging/dotloom.h2m)
add_custom_command(OUTPUT ${man_page}
    COMMAND ${CMAKE_COMMAND} -DBINARY=$<TARGET_FILE:dotloom> -DOUTPUT=${man_page}
            -DVERSION=${PROJECT_VERSION} -DHELP2MAN=${HELP2MAN} -DINCLUDE=${man_extras}
            -P ${PROJECT_SOURCE_DIR}/cmake/GenerateManPage.cmake
    DEPENDS dotloom ${man_extras} ${PROJECT_SOURCE_DIR}/cmake/GenerateManPage.cmake
    COMMENT "Writing the manual page" VERBATIM)
add_custom_target(dotloom_man_page ALL DEPENDS ${man_page})

include(GNUInstallDirs)
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/dotloom)
# The web app is built by its own (Emscripten) build tree; `make web` comes first.
install(CODE "
    if(NOT EXISTS \"${DOTLOOM_WEB_DIR}/index.html\" OR NOT EXISTS \"${DOTLOOM_WEB_DIR}/service-worker.js\")
        message(FATAL_ERROR \"No built web app in ${DOTLOOM_WEB_DIR}: run 'make web' first.\")
    endif()")
install(DIRECTORY ${DOTLOOM_WEB_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/dotloom/web
        PATTERN ".*" EXCLUDE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dotloom)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pixel-art sprites, palettes and stickers")
set(CPACK_PACKAGE_DESCRIPTION
    "The dotloom command edits pixel-art sprites, palettes and colours in PNG files, runs\n\
scripted drawing sessions, and serves the Dotloom web app, an installable sticker\n\
maker that works offline, to a browser on this machine.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Dotloom developers <dotloom@example.org>"
    CACHE STRING "The package's Maintainer field")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)

# Packages this build into a temporary folder and checks the result; quick, so it
# runs with the other tests (from the sanitizer build, whose package then needs libasan).
if(DOTLOOM_BUILD_TESTS)
    add_test(NAME package COMMAND ${PROJECT_SOURCE_DIR}/scripts/test-package.sh ${CMAKE_BINARY_DIR})
    set_tests_properties(package PROPERTIES TIMEOUT 120)
endif()
