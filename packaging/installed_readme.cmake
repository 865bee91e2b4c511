# SPDX-License-Identifier: MIT
# The README as /usr/share/doc/velista holds it (cmake -DIN=README.md -DOUT=... -P this):
# docs/guide.md and docs/images/ are installed beside it as guide.md and images/, so links
# to them are made relative to it, and LICENSE is stated in the copyright file; a link to any other file of the sources, which the package
# does not hold, becomes the link's text and the file's place in the sources.
file(READ "${IN}" text)
string(REPLACE "](docs/images/" "](images/" text "${text}")
string(REPLACE "](docs/guide.md" "](guide.md" text "${text}")
string(REPLACE "](LICENSE)" "](copyright)" text "${text}")
set(link "\\[([^]]*)\\]\\(((bench|fuzz|tests|tools|sources|packaging|data)/[^)]*)\\)")
string(REGEX MATCHALL "${link}" links "${text}")
foreach(found IN LISTS links)
    string(REGEX REPLACE "^${link}$" "\\1" shown "${found}")
    string(REGEX REPLACE "^${link}$" "\\2" path "${found}")
    if(shown STREQUAL path)
        string(REPLACE "${found}" "`${path}` in the sources" text "${text}")
    else()
        string(REPLACE "${found}" "${shown}, `${path}` in the sources" text "${text}")
    endif()
endforeach()
file(WRITE "${OUT}" "${text}")
