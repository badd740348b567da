# A Debian package of what `cmake --install` installs (scripts/package builds it). Its Depends
# are the libraries the programs link, found by dpkg-shlibdeps, and the packages loaded at run
# time without being linked: the platform plugins that open the window and the plugin that
# draws the SVG icon.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quilvane)
set(CPACK_PACKAGE_VENDOR "Quilvane")
set(CPACK_PACKAGE_CONTACT "Quilvane maintainers <maintainers@quilvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for traditional Mongolian script in vertical columns")
set(CPACK_PACKAGE_DESCRIPTION
    "Quilvane shows and edits traditional Mongolian text in vertical columns, finds and\n"
    "replaces, and converts between standard Unicode Mongolian and the Menksoft glyph code.\n"
    "It comes with quilvane-convert and quilvane-render for use from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
# Chinese interface texts and upright emoji need these fonts; Mongolian comes with the program.
# Qt's own dialogs speak Chinese with the translations, English without.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, fonts-noto-color-emoji, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUILVANE_HOMEPAGE}")
include(CPack)
