# What `cmake --install` puts where, and the Debian package `cpack` builds from it (docs/install.md).
# The layout is the usual one of a Linux program: bin/boomblade, share/boomblade/content, a desktop
# entry, icons in the hicolor theme, the manual page boomblade(6) and the package's documents.
set(BOOM_SUMMARY "throw a glowing saber like a boomerang through groups of enemies")
set(BOOM_PACKAGE_MAINTAINER "The Boomblade developers <boomblade@example.org>"
  CACHE STRING "The Maintainer field of the Debian package")
set(pkg ${CMAKE_SOURCE_DIR}/packaging)
set(docdir ${CMAKE_INSTALL_DATADIR}/doc/boomblade)

install(TARGETS boomblade RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The game's content without its generator scripts and their notes.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${BOOM_INSTALL_CONTENT_DIR}
  PATTERN tools EXCLUDE PATTERN README.md EXCLUDE)
install(FILES ${pkg}/boomblade.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 48 128 256)
  install(FILES ${pkg}/icons/boomblade-${size}.png RENAME boomblade.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The manual page is docs/cli.md turned into roff, compressed the way Debian wants it (gzip -9n:
# no name or time inside, so the same page gives the same bytes).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(gen ${CMAKE_BINARY_DIR}/packaging)
add_custom_command(OUTPUT ${gen}/boomblade.6.gz ${gen}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${gen}
  COMMAND ${Python3_EXECUTABLE} ${pkg}/cli_to_man.py ${CMAKE_SOURCE_DIR}/docs/cli.md ${gen}/boomblade.6
    ${PROJECT_VERSION} ${BOOM_SUMMARY}
  COMMAND gzip -9nf ${gen}/boomblade.6
  COMMAND ${CMAKE_COMMAND} -E copy ${pkg}/changelog ${gen}/changelog
  COMMAND gzip -9nf ${gen}/changelog
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/cli.md ${pkg}/cli_to_man.py ${pkg}/changelog VERBATIM)
add_custom_target(boomblade_manual ALL DEPENDS ${gen}/boomblade.6.gz ${gen}/changelog.gz)
install(FILES ${gen}/boomblade.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${pkg}/copyright ${gen}/changelog.gz DESTINATION ${docdir})

# scripts/package.sh builds the package (the program in /usr/games, as Debian asks of games);
# cpack -G DEB in any build folder writes boomblade_<version>_<arch>.deb. The shared libraries'
# packages are found by dpkg-shlibdeps (the runtime packages, never -dev ones); what the program
# opens by name at run time is listed here: the UI font and the GL and EGL libraries (libepoxy
# loads them), with Mesa's drivers recommended for machines without a vendor driver.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME boomblade)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${BOOM_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D action game: ${BOOM_SUMMARY}")
# Debian shows the description as it is: lines of at most 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "Run under an on-screen joystick, charge a glowing saber while
you hold, and on release spin and throw it like a boomerang through groups of
enemies that burst into smaller ones. Plays in a window with touch, mouse,
keyboard or gamepad.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian's games section is for a program in /usr/games, where scripts/package.sh puts it; a package
# made by cpack from another build keeps /usr/bin, which lintian refuses in that section.
if(CMAKE_INSTALL_BINDIR STREQUAL "games")
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
else()
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
endif()
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libsdl2-mixer and libcurl are loaded at run time (engine/audio/MixerLibrary.h,
# sdk/varnel/CurlLibrary.h), so the library scan cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1, libegl1, libsdl2-mixer-2.0-0, libcurl4")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, libegl-mesa0")
include(CPack)
