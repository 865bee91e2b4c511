#!/bin/bash
# SPDX-License-Identifier: MIT
# The Debian package and the tarball hold the program folder and never the users' workbook or
# settings; the package's postinst makes datalists.xls from the sample only where none exists.
#   package_contents.sh BUILD_DIR PROGRAM_FOLDER
set -euo pipefail
build=$1 folder=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

cpack --config "$build/CPackConfig.cmake" -B "$tmp/out" -G DEB >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log"; exit 1; }
cpack --config "$build/CPackConfig.cmake" -B "$tmp/out" -G TGZ >>"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log"; exit 1; }
deb=$(echo "$tmp"/out/*.deb)
tgz=$(echo "$tmp"/out/*.tar.gz)

# The Debian package.
dpkg-deb --contents "$deb" | awk '{ print $6 $7 $8 }' >"$tmp/deb.list"
for path in ."$folder"/velista ."$folder"/velista-cli ."$folder"/settings.ini.example \
            ."$folder"/share/datalists.sample.xls ./usr/share/applications/velista.desktop \
            ./usr/share/icons/hicolor/48x48/apps/velista.png \
            "./usr/bin/velista->$folder/velista" "./usr/bin/velista-cli->$folder/velista-cli" \
            ."$folder"/translations/velista-cli_ru.qm \
            ./usr/share/doc/velista/guide.md ./usr/share/doc/velista/README.md \
            ./usr/share/doc/velista/changelog.Debian.gz ./usr/share/doc/velista/copyright \
            ./usr/share/metainfo/org.example.velista.metainfo.xml \
            ./usr/share/doc/velista/images/main-window.png \
            ./usr/share/man/man1/velista.1.gz ./usr/share/man/man1/velista-cli.1.gz \
            ./usr/share/man/ru/man1/velista.1.gz ./usr/share/man/ru/man1/velista-cli.1.gz \
            ./usr/share/bash-completion/completions/velista-cli; do
    grep -qxF "$path" "$tmp/deb.list" || fail "the package lacks $path"
done
# A Debian revision, as a package that is not native carries, with the release it is built
# for, and the changelog names it.
version=$(dpkg-deb --field "$deb" Version)
[[ $version == *-* ]] || fail "the package version $version has no Debian revision"
release=$(. /etc/os-release 2>/dev/null && echo "${VERSION_ID:-}")
if [[ $release =~ ^[0-9]+$ ]]; then
    [[ $version == *"~deb${release}u1" ]] || fail "the version $version names no Debian $release"
fi
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/velista/changelog.Debian.gz |
    gunzip | head -n 1 | grep -qF "velista ($version) " ||
    fail "changelog.Debian.gz does not start with version $version"
if grep -E '/(datalists\.xls|settings\.ini)$' "$tmp/deb.list"; then
    fail "the package ships the users' workbook or settings"
fi
# Depends as dpkg-shlibdeps finds them in the programs, so this release's library packages.
depends=$(dpkg-deb --field "$deb" Depends)
for dep in libqt6widgets6 qt6-translations-l10n libdeflate0 zlib1g; do
    grep -q "$dep" <<<"$depends" || fail "the package does not depend on $dep: $depends"
done
libzip=$(dpkg-query -W -f='${Depends}' libzip-dev 2>/dev/null | grep -o 'libzip[0-9][a-z0-9]*' |
    head -n 1)
[ -z "$libzip" ] || grep -qw "$libzip" <<<"$depends" ||
    fail "the package does not depend on this release's $libzip: $depends"
grep -qw bash-completion <<<"$(dpkg-deb --field "$deb" Recommends)" ||
    fail "the package does not recommend bash-completion"

# The documents: a DEP-5 copyright, and the README's and the guide's links resolve where
# they are installed.
dpkg-deb -x "$deb" "$tmp/root"
doc=$tmp/root/usr/share/doc/velista
head -n 1 "$doc/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not machine-readable"
for page in README.md guide.md; do
    grep -o '\]([^)#]*)' "$doc/$page" | sed 's/^](//; s/)$//' | grep -v '^[a-z]*://' |
        while read -r target; do
            [ -e "$doc/$target" ] || echo "$target"
        done >"$tmp/unresolved"
    [ ! -s "$tmp/unresolved" ] || fail "$page links to what is not installed: $(cat "$tmp/unresolved")"
done
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/velista.desktop >"$tmp/velista.desktop"
desktop-file-validate "$tmp/velista.desktop" || fail "the menu entry does not validate"
grep -qx "Path=$folder" "$tmp/velista.desktop" || fail "the menu entry's Path= is not $folder"
grep -qx "Icon=velista" "$tmp/velista.desktop" || fail "the menu entry's icon is not the theme's"

# Its postinst, run on a folder of our own in place of the program folder.
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./postinst >"$tmp/postinst"
sed -i "s|^folder=.*|folder=\"$tmp/folder\"|" "$tmp/postinst"
mkdir -p "$tmp/folder/share"
echo "sample" >"$tmp/folder/share/datalists.sample.xls"
sh "$tmp/postinst" configure
[ "$(cat "$tmp/folder/datalists.xls" 2>/dev/null)" = sample ] ||
    fail "the first install does not make datalists.xls from the sample"
echo "the users' workbook" >"$tmp/folder/datalists.xls"
sh "$tmp/postinst" configure 0.1.0
[ "$(cat "$tmp/folder/datalists.xls")" = "the users' workbook" ] ||
    fail "an upgrade replaces the users' datalists.xls"
rm "$tmp/folder/datalists.xls"
ln -s /nonexistent/shared.xls "$tmp/folder/datalists.xls"
sh "$tmp/postinst" configure 0.1.0
[ "$(readlink "$tmp/folder/datalists.xls")" = /nonexistent/shared.xls ] ||
    fail "an upgrade replaces the users' link datalists.xls"

# Its postrm: a purge removes the folder where only the untouched copy of the sample is left
# (the sample itself is gone by then), and keeps it where the users changed or added a file.
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./postrm >"$tmp/postrm"
sed -i "s|^folder=.*|folder=\"$tmp/purged\"|" "$tmp/postrm"
sample=$tmp/root$folder/share/datalists.sample.xls
purge() {  # purge ACTION FILE...: the folder holding the files, then the postrm run
    local action=$1
    shift
    rm -rf "$tmp/purged"
    mkdir -p "$tmp/purged"
    cp "$sample" "$tmp/purged/datalists.xls"
    for file in "$@"; do
        case $file in
            changed) echo "the users' banks" >>"$tmp/purged/datalists.xls" ;;
            link) rm "$tmp/purged/datalists.xls"; ln -s "$sample" "$tmp/purged/datalists.xls" ;;
            *) echo "theirs" >"$tmp/purged/$file" ;;
        esac
    done
    sh "$tmp/postrm" "$action" 2>/dev/null
}
purge purge
[ ! -e "$tmp/purged" ] || fail "a purge leaves the folder holding only the untouched sample"
purge remove
[ -f "$tmp/purged/datalists.xls" ] || fail "a removal deletes the workbook"
for kept in changed link settings.ini notes.txt; do
    purge purge "$kept"
    [ -e "$tmp/purged/datalists.xls" ] || fail "a purge deletes the workbook beside $kept"
done

# The tarball is the folder itself, each entry once.
tar -tzf "$tgz" >"$tmp/tgz.list"
duplicates=$(sort "$tmp/tgz.list" | uniq -d)
[ -z "$duplicates" ] || fail "the tarball lists entries twice: $duplicates"
name=$(basename "$folder")
for path in "$name/velista" "$name/velista-cli" "$name/settings.ini.example" \
            "$name/translations/velista-cli_ru.qm" \
            "$name/share/datalists.sample.xls" "$name/share/applications/velista.desktop"; do
    grep -qxF "$path" "$tmp/tgz.list" || fail "the tarball lacks $path"
done
grep -v "^$name/" "$tmp/tgz.list" && fail "the tarball holds files outside $name/"
if grep -E '/(datalists\.xls|settings\.ini)$' "$tmp/tgz.list"; then
    fail "the tarball ships the users' workbook or settings"
fi
exit $failed
