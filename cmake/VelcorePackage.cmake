# The Debian package: `cpack -G DEB` in a build tree (configured with the prefix /usr
# the package installs to). dpkg-shlibdeps works out the libraries it depends on.
set(CPACK_PACKAGE_NAME velcore)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Velcore developers")
set(CPACK_PACKAGE_CONTACT "The Velcore developers <velcore@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Calendar, address book, to-do list and notes")
set(CPACK_PACKAGE_DESCRIPTION
    "A personal organizer for the desktop: a calendar with repeating events and alarms\n"
    "that ring even while it is closed, an address book that prints labels and\n"
    "envelopes, a to-do list with its archive, and sticky notes.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Files outside the prefix (the autostart entry in /etc) go into the package too, not
# onto the machine that builds it.
set(CPACK_SET_DESTDIR ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The fonts the printouts name, and the PDF tools velcore-names print is checked with
# are not needed to run.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")
set(CPACK_GENERATOR DEB)
include(CPack)
