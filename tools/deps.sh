# The Debian packages that building, playing and testing soary need, and their installer.
# Sourced by tools/play.sh, tools/test.sh and .ci/run.

SOARY_PACKAGES=(
    build-essential cmake g++ pkg-config git
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
    libbox2d-dev nlohmann-json3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core xvfb xauth python3 python3-pil clang-format clang-tidy clang
)

# The fuzz preset (tools/fuzz.sh) also needs clang and its libFuzzer runtime.
SOARY_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# Installs whichever of the packages (default: SOARY_PACKAGES) are missing (with sudo when not
# root).
soary_install_packages() {
    local missing=()
    local p
    local wanted=("$@")
    if [[ ${#wanted[@]} -eq 0 ]]; then wanted=("${SOARY_PACKAGES[@]}"); fi
    for p in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [[ ${#missing[@]} -eq 0 ]]; then
        echo "soary: every package is installed"
        return 0
    fi
    local sudo=()
    if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
    echo "soary: installing ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Installs whichever packages are missing, then configures and builds the release
# configuration of the source tree in the current directory.
soary_build_release() {
    soary_install_packages
    cmake --preset release
    cmake --build --preset release -j"$(nproc)"
}

# What the browser build and its test add: Debian's Emscripten, dpkg-dev for apt-get source
# (the web libraries are built from Debian's source packages), Chromium for the browser test,
# and npm for the test's DevTools client.
SOARY_WEB_PACKAGES=(emscripten dpkg-dev chromium)

soary_install_web_packages() {
    local SOARY_PACKAGES=("${SOARY_WEB_PACKAGES[@]}")
    # A Node.js from elsewhere may already bring npm; Debian's npm would replace that Node.
    command -v npm >/dev/null || SOARY_PACKAGES+=(npm)
    soary_install_packages
}
