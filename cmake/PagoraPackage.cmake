# The Debian package (scripts/package.sh): pagora_VERSION_ARCH.deb, installed under
# /usr. Its library dependencies are read from the programs by dpkg-shlibdeps; the
# tools the program starts are named here.
include(GNUInstallDirs)

# The package's documents, as Debian keeps them.
set(pagora_doc ${CMAKE_BINARY_DIR}/package-doc)
file(MAKE_DIRECTORY ${pagora_doc})
add_custom_command(OUTPUT ${pagora_doc}/changelog.gz
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/desktop/changelog > ${pagora_doc}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/desktop/changelog VERBATIM)
add_custom_target(pagora_package_doc ALL DEPENDS ${pagora_doc}/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/copyright ${pagora_doc}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pagora)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pagora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Pagora developers <maintainers@pagora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "quotation catalogs from product pictures")
set(CPACK_PACKAGE_DESCRIPTION "Pagora turns product pictures and a few fields of text per product
into quotation catalogs that trading firms send to their customers: pages
and books delivered as web page folders, ZIP, MHT, CHM, packages, JPEG
pictures, PDF and Excel quotations, in a window (pagora) and on the
command line (pagora-cli).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://pagora.github.io/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Mail, folders and browsers are opened with xdg-utils; Chinese text needs a CJK font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, shared-mime-info")
# The background music of web catalogs is played with a General MIDI sound font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-wqy-zenhei | fonts-noto-cjk, desktop-file-utils, fluid-soundfont-gm | timgm6mb-soundfont")
# Self-extracting archives need rar; the music's preview in the window a MIDI player.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "rar, timidity")
include(CPack)
