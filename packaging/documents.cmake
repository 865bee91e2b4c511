# SPDX-License-Identifier: MIT
# What the Debian package holds besides the program folder: the manual pages, made at build
# time by scdoc from one source per page and language (packaging/man/, Russian in man/ru/);
# the user guide with its pictures and the README under /usr/share/doc/velista with the
# Debian changelog and the machine-readable copyright; the AppStream metainfo; and the bash
# completion of velista-cli.

set(velista_debian_revision 1)
# The changelog's latest entry names the version the package carries.
file(STRINGS ${velista_packaging}/changelog.Debian velista_changelog_head LIMIT_COUNT 1)
if(NOT velista_changelog_head MATCHES "^velista \\(${PROJECT_VERSION}-${velista_debian_revision}\\) ")
    message(FATAL_ERROR "packaging/changelog.Debian starts with '${velista_changelog_head}', "
                        "not with velista (${PROJECT_VERSION}-${velista_debian_revision})")
endif()
# Each Debian release gets a package of its own, built there against its libraries; the
# version says which (0.1.0-1~deb12u1, 0.1.0-1~deb13u1), so both can sit in one apt
# repository and the newer release's sorts later. The changelog's latest entry says the same.
cmake_host_system_information(RESULT velista_release_id QUERY DISTRIB_VERSION_ID)
cmake_host_system_information(RESULT velista_release_name QUERY DISTRIB_VERSION_CODENAME)
set(VELISTA_DEBIAN_REVISION ${velista_debian_revision})
if(velista_release_id MATCHES "^[0-9]+$")
    string(APPEND VELISTA_DEBIAN_REVISION "~deb${velista_release_id}u1")
endif()
if(NOT velista_release_name)
    set(velista_release_name unstable)
endif()

find_program(VELISTA_SCDOC scdoc REQUIRED)
find_program(VELISTA_GZIP gzip REQUIRED)
set(velista_documents ${CMAKE_BINARY_DIR}/documents)

# gzip -9n: the most compression, and no name or time stamp, so a rebuild gives the same bytes.
function(velista_gzip_command output)
    cmake_parse_arguments(ARG "" "" "FROM;DEPENDS" ${ARGN})
    add_custom_command(OUTPUT ${output}
        COMMAND sh -c "${ARG_FROM} | '${VELISTA_GZIP}' -9n > '${output}'"
        DEPENDS ${ARG_DEPENDS} VERBATIM)
endfunction()

# The English pages name the window's buttons in Russian; where the output has no Cyrillic
# (man under LANG=C) groff shows them transliterated instead of dropping them with a warning.
set(velista_transliteration ${velista_packaging}/man/transliteration.roff)
set(velista_manual_pages)
foreach(language en ru)
    set(source_dir ${velista_packaging}/man)
    set(install_dir /usr/share/man/man1)
    if(NOT language STREQUAL en)
        set(source_dir ${source_dir}/${language})
        set(install_dir /usr/share/man/${language}/man1)
    endif()
    foreach(page velista velista-cli)
        set(source ${source_dir}/${page}.1.scd)
        set(output ${velista_documents}/man/${language}/${page}.1.gz)
        file(MAKE_DIRECTORY ${velista_documents}/man/${language})
        set(from "'${VELISTA_SCDOC}' < '${source}'")
        if(language STREQUAL en)
            string(APPEND from " | sed '/^\\.TH /r ${velista_transliteration}'")
        endif()
        velista_gzip_command(${output} FROM "${from}" DEPENDS ${source} ${velista_transliteration})
        list(APPEND velista_manual_pages ${output})
        install(FILES ${output} DESTINATION ${install_dir} COMPONENT system EXCLUDE_FROM_ALL)
    endforeach()
endforeach()

set(velista_changelog ${velista_documents}/changelog.Debian.gz)
set(velista_changelog_head "velista (${PROJECT_VERSION}-${VELISTA_DEBIAN_REVISION}) ${velista_release_name}; ")
velista_gzip_command(${velista_changelog}
    FROM "sed '1s/^velista ([^)]*) [a-z-]*; /${velista_changelog_head}/' '${velista_packaging}/changelog.Debian'"
    DEPENDS ${velista_packaging}/changelog.Debian)

# The README as installed beside the guide: its links into docs/ point where the guide and its
# pictures are installed, and a link to a file of the sources that is not installed becomes
# the file's name in the sources.
set(velista_readme ${velista_documents}/README.md)
add_custom_command(OUTPUT ${velista_readme}
    COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/README.md -DOUT=${velista_readme}
            -P ${velista_packaging}/installed_readme.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${velista_packaging}/installed_readme.cmake VERBATIM)
add_custom_target(documents ALL
    DEPENDS ${velista_manual_pages} ${velista_changelog} ${velista_readme})

set(velista_doc_dir /usr/share/doc/velista)
install(FILES ${velista_changelog} ${velista_readme} ${PROJECT_SOURCE_DIR}/docs/guide.md
              ${velista_packaging}/copyright
        DESTINATION ${velista_doc_dir} COMPONENT system EXCLUDE_FROM_ALL)
# The guide's pictures, where its links point.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/images DESTINATION ${velista_doc_dir}
        COMPONENT system EXCLUDE_FROM_ALL)
install(FILES ${velista_packaging}/velista.metainfo.xml DESTINATION /usr/share/metainfo
        RENAME org.example.velista.metainfo.xml COMPONENT system EXCLUDE_FROM_ALL)
install(FILES ${velista_packaging}/velista-cli.bash-completion
        DESTINATION /usr/share/bash-completion/completions RENAME velista-cli
        COMPONENT system EXCLUDE_FROM_ALL)
