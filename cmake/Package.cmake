# Installing Pelmar (cmake --install) and its Debian package (cmake --build build --target package):
# the program, its desktop entry, icon and AppStream metainfo, the manual page, the bash completion
# and the package's changelog and copyright.

include(GNUInstallDirs)

set(PELMAR_APP_ID il.co.pelmar.Pelmar)
set(PELMAR_DATA ${PROJECT_SOURCE_DIR}/data)
set(PELMAR_VERSION ${PROJECT_VERSION})
configure_file(${PELMAR_DATA}/pelmar.1 ${CMAKE_BINARY_DIR}/data/pelmar.1 @ONLY)
configure_file(${PELMAR_DATA}/${PELMAR_APP_ID}.metainfo.xml ${CMAKE_BINARY_DIR}/data/${PELMAR_APP_ID}.metainfo.xml
               @ONLY)

# Compressed without a name or a time in the header, so that two builds give the same package.
function(pelmar_gzip source output)
  add_custom_command(OUTPUT ${output} COMMAND gzip -9 -n -c ${source} > ${output} DEPENDS ${source} VERBATIM)
endfunction()
pelmar_gzip(${CMAKE_BINARY_DIR}/data/pelmar.1 ${CMAKE_BINARY_DIR}/data/pelmar.1.gz)
pelmar_gzip(${PELMAR_DATA}/changelog ${CMAKE_BINARY_DIR}/data/changelog.gz)
add_custom_target(pelmar_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/data/pelmar.1.gz ${CMAKE_BINARY_DIR}/data/changelog.gz)

install(TARGETS pelmar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PELMAR_DATA}/${PELMAR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PELMAR_DATA}/${PELMAR_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_BINARY_DIR}/data/${PELMAR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/data/pelmar.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PELMAR_DATA}/pelmar.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME pelmar)
install(FILES ${CMAKE_BINARY_DIR}/data/changelog.gz ${PELMAR_DATA}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pelmar)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelmar)
set(CPACK_PACKAGE_VENDOR "Pelmar")
set(CPACK_PACKAGE_CONTACT "Pelmar Developers <dev@pelmar.co.il>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "direct mailing for the customers of SAP Business One")
set(CPACK_PACKAGE_DESCRIPTION
    "Pelmar picks recipients from the business partners and contact persons of an\n\
SAP Business One company by criteria and produces address labels (also as PDF\n\
on the exact geometry of label products), a recipient list, printed letters,\n\
faxes, an e-mail campaign or SMS messages, in a Hebrew, right-to-left window or\n\
from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# What the program loads at run time rather than links: Qt's SQL drivers and its SVG plugin, and
# libsecret, through which QtKeychain reaches the desktop's keyring.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-odbc, libqt6sql6-sqlite, libqt6svg6, libsecret-1-0")
# The outside programs and data the outputs use, each where it is needed, and Qt's Hebrew for
# the buttons of its own boxes and dialogs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "tdsodbc | msodbcsql18 | msodbcsql17, xdg-utils, glabels-data, fonts-liberation2, culmus, libreoffice-writer-nogui | libreoffice-writer, python3-uno, poppler-utils, hylafax-client, qt6-translations-l10n")
include(CPack)
