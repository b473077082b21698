# The packages (tools/package builds both, into build/packages):
#   Linux:   kestrin_<version>_amd64.deb, everything `cmake --install` puts
#            under /usr, its dependencies found by dpkg-shlibdeps;
#   Windows: Kestrin-<version>-win64.zip, the two programs, a read-me and the
#            licence in one folder.
# The version is the project's. Included once, from the top CMakeLists.txt.
include(GNUInstallDirs)
set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)

set(CPACK_PACKAGE_NAME kestrin)
set(CPACK_PACKAGE_VENDOR "the Kestrin authors")
# Kestrin has no public home yet; kestrin.example is a reserved name.
set(CPACK_PACKAGE_CONTACT "The Kestrin authors <authors@kestrin.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "copy a game material and its interaction cells")
# Lines of at most 80 characters, as Debian shows them on a terminal.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Kestrin works on the two console-script files that hold a game's\n"
  "materials, MaterialManagerDefine.con and MaterialManagerSettings.con.\n"
  "It copies a source material's definition and all its interaction cells\n"
  "onto an existing or a new destination material and rewrites both files\n"
  "safely.\n"
  "\n"
  "The package holds the desktop program kestrin (Qt 6) and its\n"
  "command-line twin kestrin-cli.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(zip_files ${PROJECT_BINARY_DIR}/windows-zip)
  configure_file(${packaging_dir}/windows-readme.txt.in ${zip_files}/README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${zip_files}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  # Only the zip's own component goes into the zip, all four files at its top.
  install(TARGETS Kestrin kestrin-cli RUNTIME DESTINATION . COMPONENT windows_zip EXCLUDE_FROM_ALL)
  install(FILES ${zip_files}/README.txt ${zip_files}/LICENSE.txt DESTINATION . COMPONENT windows_zip
          EXCLUDE_FROM_ALL)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME Kestrin-${PROJECT_VERSION}-win64)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL windows_zip)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/kestrin)

  # Debian's machine-readable copyright file, with the licence under the
  # name Debian gives MIT's text: Expat.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
  string(REGEX REPLACE "^.*\n(Permission is hereby granted)" "\\1" license_terms "${license}")
  string(REGEX REPLACE "\n+$" "" license_terms "${license_terms}")
  string(REGEX REPLACE "\n\n" "\n.\n" license_terms "${license_terms}")
  string(REGEX REPLACE "\n" "\n " license_terms "${license_terms}")
  configure_file(${packaging_dir}/debian-copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${doc_dir})

  # CHANGELOG.md as the package's change log, in Debian's format.
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(changelog ${PROJECT_BINARY_DIR}/changelog.gz)
  add_custom_command(OUTPUT ${changelog}
    COMMAND Python3::Interpreter ${packaging_dir}/debian-changelog.py ${PROJECT_SOURCE_DIR}/CHANGELOG.md
            ${CPACK_PACKAGE_NAME} ${CPACK_PACKAGE_CONTACT} ${changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${packaging_dir}/debian-changelog.py
    COMMENT "Writing the Debian change log"
    VERBATIM)
  add_custom_target(kestrin_changelog ALL DEPENDS ${changelog})
  install(FILES ${changelog} DESTINATION ${doc_dir})

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Qt finds its platform plugins at run time, where dpkg-shlibdeps cannot
  # see them: without one the window cannot open.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
  # Debian keeps manual pages compressed.
  set(CPACK_PRE_BUILD_SCRIPTS ${packaging_dir}/CompressManualPages.cmake)
endif()

include(CPack)
