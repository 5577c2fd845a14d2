#!/usr/bin/env bash
# Builds GoogleTest from Debian's googletest sources (/usr/src/googletest)
# with a toolchain file, and installs it into a prefix, for a target that
# has no libgtest-dev of its own; find_package(GTest) then finds it there
# through CMAKE_PREFIX_PATH.
#
#   bash cmake/googletest.sh TOOLCHAIN-FILE PREFIX
set -euo pipefail
toolchain=$(readlink -f "$1")
prefix=$2
[ -f "$prefix/.built" ] && exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S /usr/src/googletest -B "$work" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
	-DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF \
	-DINSTALL_GTEST=ON >/dev/null
cmake --build "$work" -j "$(nproc)" >/dev/null
cmake --install "$work" >/dev/null
touch "$prefix/.built"
