# The Debian package: `make package` (or `cpack` in a build folder configured with
# CMAKE_INSTALL_PREFIX=/usr) turns the install tree into likozor_<version>_<arch>.deb.

# Directories in the package must be 0755 whatever the builder's umask is.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME likozor)
set(CPACK_PACKAGE_VENDOR "${LIKOZOR_AUTHOR}")
set(CPACK_PACKAGE_CONTACT "${LIKOZOR_SUPPORT_EMAIL}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "questionnaire about what a modern teacher should be like")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LIKOZOR_AUTHOR} <${LIKOZOR_SUPPORT_EMAIL}>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Ликозор leads one respondent at a time through a page of personal data and
seven question pages, composes a one-page Russian text from the answers with
the grammatical agreement they call for, shows it and prints it on A4 at 1.5
times its on-screen size. Its whole interface is in Russian; it keeps nothing
between runs.")
# Libraries come from dpkg-shlibdeps; these are loaded by name at run time: Qt's own
# Russian texts (standard buttons, the file dialog) and the metric-compatible faces the
# pages are laid out in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-liberation")
# Wanted, not needed: the Wayland platform plugin, and colour emoji in answers on screen and
# on paper (without the font an emoji shows as a gap).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-noto-color-emoji")

# What Debian expects beside the program: copyright, changelog and manual pages, gzipped.
set(packaging_dir ${CMAKE_CURRENT_BINARY_DIR}/packaging)
configure_file(packaging/copyright.in ${packaging_dir}/copyright @ONLY)
configure_file(packaging/changelog.in ${packaging_dir}/changelog @ONLY)
configure_file(packaging/likozor.1 ${packaging_dir}/man/likozor.1 @ONLY)
configure_file(packaging/likozor.ru.1 ${packaging_dir}/man/ru/likozor.1 @ONLY)
set(packaging_gzipped)
foreach(file IN ITEMS changelog man/likozor.1 man/ru/likozor.1)
    add_custom_command(
        OUTPUT ${packaging_dir}/${file}.gz
        COMMAND sh -c "gzip -9nc '${packaging_dir}/${file}' > '${packaging_dir}/${file}.gz'"
        DEPENDS ${packaging_dir}/${file}
        VERBATIM)
    list(APPEND packaging_gzipped ${packaging_dir}/${file}.gz)
endforeach()
add_custom_target(likozor_package_docs ALL DEPENDS ${packaging_gzipped})

install(FILES ${packaging_dir}/copyright ${packaging_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${packaging_dir}/man/likozor.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging_dir}/man/ru/likozor.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1)

include(CPack)
