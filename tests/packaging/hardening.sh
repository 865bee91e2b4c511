#!/bin/bash
# Both programs carry the hardening dpkg-buildflags gives Debian's own packages, as
# hardening-check finds it: PIE, stack protector, fortify, relro and bind-now, and control-flow
# protection where this release's flags ask for it (Debian 13's do, Debian 12's do not).
#   hardening.sh BIN_DIR hardened|not-hardened
set -euo pipefail
bin=$1
[ "$2" = hardened ] || { echo "a sanitizer build, not hardened"; exit 77; }
command -v hardening-check >/dev/null || { echo "hardening-check is not installed"; exit 77; }
command -v dpkg-buildflags >/dev/null || { echo "dpkg-buildflags is not installed"; exit 77; }
options=()
flags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)
[[ $flags == *-fcf-protection* ]] || options+=(--nocfprotection)
hardening-check "${options[@]}" "$bin/velista" "$bin/velista-cli"
