# SPDX-License-Identifier: MIT
# velista_write_desktop_entry(OUT FOLDER ICON): the desktop entry of the program in FOLDER.
# Used when configuring (the system entry) and when installing (the entry inside the folder).
function(velista_write_desktop_entry out folder icon)
    # Exec= needs quoting where the path holds a blank or a reserved character.
    set(exec "${folder}/velista")
    if(exec MATCHES "[ \t\"'\\\\$`<>~|&;*?#()]")
        string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
        set(exec "\"${exec}\"")
    endif()
    set(VELISTA_DESKTOP_EXEC "${exec}")
    set(VELISTA_DESKTOP_PATH "${folder}")
    set(VELISTA_DESKTOP_ICON "${icon}")
    configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/velista.desktop.in" "${out}" @ONLY)
endfunction()
