#!/usr/bin/env bash
# build-qt-windows.sh PREFIX [JOBS]
# Cross-builds Qt's base module (Core, Gui, Widgets, Test, OpenGL and the
# platform, style and picture-format plugins) for 64-bit Windows with
# Debian's mingw-w64 (posix threads) from Debian's own qt6-base source
# package, and installs it in PREFIX. moc, rcc and uic come from the host's
# qt6-base-dev-tools, which must be the same Qt version as the source.
# Needs: cmake ninja-build g++-mingw-w64-x86-64-posix mingw-w64 qt6-base-dev
# qt6-base-dev-tools dpkg-dev xz-utils. About 5 minutes on 14 cores, an hour
# on 2.
set -euo pipefail

prefix=${1:?usage: build-qt-windows.sh PREFIX [JOBS]}
jobs=${2:-$(nproc)}
work=$(mktemp -d "${TMPDIR:-/tmp}/kit-qt-windows.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Paths of this temporary folder recorded in the installed files are
# rewritten to this one, so that the result is the same from any folder.
neutral=/usr/src/qt6-base-mingw

# The source package through a source list of its own: the system's apt
# lists and sources stay as they are.
mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" { print $2; exit }' /etc/apt/sources.list)
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
mkdir -p "$work/apt/lists/partial" "$work/apt/sources"
printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\n' "$mirror" "$suite" \
    >"$work/apt/sources/qt.sources"
apt_options=(-o Dir::Etc::SourceParts="$work/apt/sources" -o Dir::Etc::SourceList=/dev/null
             -o Dir::State::Lists="$work/apt/lists")
apt-get "${apt_options[@]}" update -qq
host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
(cd "$work" && { apt-get "${apt_options[@]}" source --download-only -qq "qt6-base=$host_version" \
                 || apt-get "${apt_options[@]}" source --download-only -qq qt6-base; })
case $(ls "$work"/qt6-base_*.orig.tar.xz) in
*"_${host_version%%+*}"*) ;;
*) echo "build-qt-windows: the qt6-base source is not Qt ${host_version%%+*}, as the host tools are" >&2
   exit 1 ;;
esac
tar -C "$work" -xJf "$work"/qt6-base_*.orig.tar.xz
source=$(find "$work" -maxdepth 1 -type d -name 'qtbase-everywhere-src-*' | head -n 1)
[ -d "$source" ] || { echo "build-qt-windows: no qtbase source in the package" >&2; exit 1; }

# The toolchain file is kept inside the prefix: the installed Qt's own
# qt-cmake loads it from there.
mkdir -p "$prefix/share"
toolchain=$prefix/share/mingw-w64-x86_64.cmake
cat >"$toolchain" <<'TOOLCHAIN'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN

# Debian's source leaves out the Wacom tablet header, so tablet events are
# off. Qt 6.4's Windows platform plugin needs OpenGL, chosen at run time
# between the desktop's and a software one. Everything else comes bundled,
# as a Windows system has none of it.
flags="-ffile-prefix-map=$work=$neutral"
cmake -S "$source" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQt6HostInfo_DIR=/usr/lib/x86_64-linux-gnu/cmake/Qt6HostInfo \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_opengl=ON -DINPUT_opengl=desktop -DFEATURE_tabletevent=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DINPUT_openssl=no \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_doubleconversion=OFF >"$work/configure.log" 2>&1 \
    || { tail -n 40 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 \
    || { grep -m 20 -B 2 -A 8 'FAILED:' "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >/dev/null
grep -rlIa "$work" "$prefix" | xargs -r sed -i "s#$work#$neutral#g"
echo "build-qt-windows: Qt for Windows is in $prefix"
