#!/bin/bash
# SPDX-License-Identifier: MIT
# Both programs carry the hardening dpkg-buildflags gives Debian's own packages, as
# hardening-check finds it: PIE, stack protector, fortify, relro and bind-now. Not control-flow
# protection: Debian 13's flags compile it in, but the linker keeps it only where every object
# has it, and the C library's start files (Scrt1.o) of both releases do not, so no program
# there shows it; nor branch protection, which is AArch64's.
#   hardening.sh BIN_DIR hardened|not-hardened
set -euo pipefail
bin=$1
[ "$2" = hardened ] || { echo "a sanitizer build, not hardened"; exit 77; }
command -v hardening-check >/dev/null || { echo "hardening-check is not installed"; exit 77; }
options=(--nocfprotection)
help=$(hardening-check --help 2>&1 || true)
[[ $help == *--nobranchprotection* ]] && options+=(--nobranchprotection)
hardening-check "${options[@]}" "$bin/velista" "$bin/velista-cli"
