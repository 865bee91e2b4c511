# SPDX-License-Identifier: MIT
# Installation into one self-contained program folder (by default /opt/velista), and the
# Debian package and tarball made from it.
#
# Both programs look for settings.ini and datalists.xls in the folder of their own file, so
# they sit at the top of the program folder, not in bin/. The workbook and the settings are
# the users' data: only the sample (share/datalists.sample.xls) and settings.ini.example are
# installed files; datalists.xls is made from the sample where none exists, and nothing that
# installs, upgrades or removes the program replaces or deletes an existing one.
#
# Components:
#   program   the programs, the sample workbook, settings.ini.example
#   menu      a desktop entry and icons inside the folder (share/), for a folder that is
#             installed by hand or unpacked from the tarball
#   firstrun  datalists.xls from the sample unless one exists (plain `cmake --install`; the
#             Debian package does this in its postinst)
#   system    the desktop entry and icons under /usr/share, links in /usr/bin, the manual
#             pages, the documents under /usr/share/doc/velista and the bash completion (the
#             Debian package only)

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX /opt/velista CACHE PATH "The program folder" FORCE)
endif()

set(velista_packaging ${CMAKE_CURRENT_LIST_DIR})
set(velista_staging ${CMAKE_BINARY_DIR}/packaging)
include(${velista_packaging}/desktop_entry.cmake)

# Qt and the other shared libraries come from the system's library path; a search path
# relative to the program would let a library dropped into the folder be loaded instead.
set_target_properties(velista velista-cli PROPERTIES INSTALL_RPATH "")
install(TARGETS velista velista-cli RUNTIME DESTINATION . COMPONENT program)
# A stripped install (the packages) drops the compilers' notes in .comment as well.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(stripped velista velista-cli)
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${stripped}\" COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()
    " COMPONENT program)
install(FILES ${velista_packaging}/settings.ini.example DESTINATION . COMPONENT program)
set(velista_sample ${PROJECT_SOURCE_DIR}/data/datalists.xls)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data)
if(EXISTS ${velista_sample})
    install(FILES ${velista_sample} DESTINATION share RENAME datalists.sample.xls
            COMPONENT program)
endif()

# The window's icon in the hicolor theme's sizes, drawn by make_icons.py.
install(DIRECTORY ${velista_packaging}/icons/hicolor DESTINATION share/icons COMPONENT menu)
install(DIRECTORY ${velista_packaging}/icons/hicolor DESTINATION /usr/share/icons
        COMPONENT system EXCLUDE_FROM_ALL)

# The entry inside the folder names the folder it is installed into, and its icon by path, so
# it works without registering the icon in a theme. CPack stages the tarball under a
# temporary prefix; that entry names the configured folder, where the tarball is unpacked.
install(CODE "
    include(\"${velista_packaging}/desktop_entry.cmake\")
    set(folder \"\${CMAKE_INSTALL_PREFIX}\")
    if(folder MATCHES \"/_CPack_Packages/\")
        set(folder \"${CMAKE_INSTALL_PREFIX}\")
    endif()
    # One file per folder, so installs into different folders may run side by side.
    string(MD5 entry \"\${folder}\")
    set(entry \"${velista_staging}/folder/\${entry}.desktop\")
    velista_write_desktop_entry(\"\${entry}\" \"\${folder}\"
        \"\${folder}/share/icons/hicolor/256x256/apps/velista.png\")
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/applications\" TYPE FILE
         FILES \"\${entry}\" RENAME velista.desktop)
    " COMPONENT menu)

# The system entry: the Debian package installs the folder at the configured prefix.
velista_write_desktop_entry(${velista_staging}/system/velista.desktop ${CMAKE_INSTALL_PREFIX}
                            velista)
install(FILES ${velista_staging}/system/velista.desktop DESTINATION /usr/share/applications
        COMPONENT system EXCLUDE_FROM_ALL)
file(MAKE_DIRECTORY ${velista_staging}/links)
foreach(program velista velista-cli)
    file(CREATE_LINK ${CMAKE_INSTALL_PREFIX}/${program} ${velista_staging}/links/${program}
         SYMBOLIC)
endforeach()
install(FILES ${velista_staging}/links/velista ${velista_staging}/links/velista-cli
        DESTINATION /usr/bin COMPONENT system EXCLUDE_FROM_ALL)

# The Debian package and its documents: manual pages made from one source per language,
# the guide, the README and the Debian changelog.
include(${velista_packaging}/documents.cmake)

install(CODE "
    set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    # CPack's staging of the tarball is no program folder: the tarball ships no workbook.
    if(NOT folder MATCHES \"/_CPack_Packages/\"
       AND NOT EXISTS \"\${folder}/datalists.xls\" AND NOT IS_SYMLINK \"\${folder}/datalists.xls\"
       AND EXISTS \"\${folder}/share/datalists.sample.xls\")
        message(STATUS \"Making: \${folder}/datalists.xls from the sample\")
        file(COPY_FILE \"\${folder}/share/datalists.sample.xls\" \"\${folder}/datalists.xls\")
    endif()
    " COMPONENT firstrun)

# Packages: `make package` builds both.
set(CPACK_PACKAGE_NAME velista)
set(CPACK_PACKAGE_VENDOR "Velista")
set(CPACK_PACKAGE_CONTACT "Velista maintainers <velista@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bank eligibility check for sales operators")
set(CPACK_PACKAGE_DESCRIPTION
    "Velista tells a sales operator which banks accept a client, from the\n"
    "client's age, region and 2-NDFL income certificate. The banks' conditions\n"
    "and the regions are kept by the users in a spreadsheet workbook\n"
    "(.xls, .xlsx or .ods), read natively. A Qt 6 desktop program with a\n"
    "Russian interface, and the command line velista-cli.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The first packaging of this version; packaging/changelog.Debian starts with the same one.
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VELISTA_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not found by shlibdeps: Qt's own Russian texts (the OK button, the edit fields' menus).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
# The completion of velista-cli does nothing without bash-completion.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, bash-completion")
# The postrm knows the sample by its checksum: at purge its file is already gone.
if(EXISTS ${velista_sample})
    file(SHA256 ${velista_sample} VELISTA_SAMPLE_SHA256)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${velista_sample})
endif()
foreach(script postinst postrm)
    configure_file(${velista_packaging}/${script}.in ${velista_staging}/debian/${script} @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${velista_staging}/debian/postinst
                                       ${velista_staging}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

get_filename_component(velista_folder_name ${CMAKE_INSTALL_PREFIX} NAME)
set(CPACK_ARCHIVE_FILE_NAME velista-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_PROJECT_CONFIG_FILE ${velista_staging}/cpack_generators.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE} "
# Written by packaging/install.cmake: what each package holds, and where.
if(CPACK_GENERATOR STREQUAL \"DEB\")
    set(CPACK_COMPONENTS_ALL program system)
    # The package's absolute /usr paths need the real prefix inside a staging root.
    set(CPACK_SET_DESTDIR ON)
else()
    # The tarball is the folder itself: unpacked in /opt it is /opt/${velista_folder_name}.
    # One install of everything but the system files rather than one per component, which
    # would list each directory they share once for every component.
    set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
    set(CPACK_PACKAGE_FILE_NAME ${CPACK_ARCHIVE_FILE_NAME})
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
    set(CPACK_PACKAGING_INSTALL_PREFIX /${velista_folder_name})
endif()
")
include(CPack)
