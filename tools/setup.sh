#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need. Does nothing when all are present.
# Arguments name further packages to install.
set -euo pipefail

packages=(
    cmake ninja-build g++ cc65 ccache clang-format # build, the compiler cache and the format check
    libgtest-dev libgmock-dev libbenchmark-dev python3 # tests and benchmarks
    zlib1g-dev libstb-dev zip unzip # independent references for the tests
    libsdl2-dev xvfb xauth libx11-dev # the window's devices, and a display (with a fullscreen stand-in) for its tests
    libimgui-dev libgl-dev libgl1-mesa-dri x11-utils # the launcher's interface, drawn in software for its tests
    xfonts-base # the X fonts of SDL's message box, which the error-box tests show
    fonts-dejavu-core # DejaVu Sans, which the build copies to assets/fonts/LatoLatin-Regular.ttf as the UI font
    fonts-noto-color-emoji libfreetype-dev # the launcher's colour emoji, drawn from the font's bitmaps
    curl openssl # the cover download, and the certificate of its loopback test
    iproute2 # ss, to see that the launcher's port probes leave no socket behind
    strace # to count the files the launcher opens per frame
    "$@"
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query --show --showformat='${db:Status-Status}' "$package" 2>/dev/null || true)
    [[ $status == installed ]] || missing+=("$package")
done
((${#missing[@]})) || exit 0

as_root=()
((EUID == 0)) || as_root=(sudo)
echo "Installing ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
