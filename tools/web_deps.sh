#!/usr/bin/env bash
# Builds SDL2, SDL2_image, SDL2_ttf (over FreeType), SDL2_mixer, Box2D and nlohmann/json for
# the browser with Debian's Emscripten, from Debian's source packages of the versions the
# desktop build links, and installs them into one prefix that the `web` preset reads.
#
#   tools/web_deps.sh            # builds what is not cached yet, prints the prefix
#
# The prefix is cached in ~/.cache/soary-web/prefix, stamped with the package versions, the
# compiler and this script; when the stamp differs or the cache is absent everything is built
# from nothing (a few minutes on two cores, most of it CMake's configure checks).
# Emscripten's own ports are not used: they download their sources from elsewhere.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/tools/deps.sh"
soary_install_web_packages

export NODE_PATH=/usr/share/nodejs
jobs="${SOARY_JOBS:-$(nproc)}"

# The desktop build's -dev packages, whose source packages are built here.
dev_packages=(libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libfreetype-dev
    libbox2d-dev nlohmann-json3-dev)

versions=""
for p in "${dev_packages[@]}"; do
    v="$(dpkg-query -W -f='${Version}' "$p")"
    versions+="$p=$v "
done
emcc_version="$(emcc --version | head -n1)"
stamp="$(printf '%s\n%s\n%s\n' "$versions" "$emcc_version" "$(sha256sum <"${BASH_SOURCE[0]}")")"
cache="$HOME/.cache/soary-web"
prefix="$cache/prefix"

if [[ -f "$prefix/.complete" && "$(cat "$prefix/.complete")" == "$stamp" ]]; then
    echo "soary-web: libraries cached in $prefix"
    exit 0
fi

# apt-get source reads deb-src entries: add them for the suites the deb entries already name.
soary_add_deb_src() {
    if apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -q '^Sources$'; then
        return 0
    fi
    local sudo=()
    if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ -f "$f" ]] || continue
        [[ "$(basename "$f")" == soary-src-* ]] && continue
        grep -q '^Types:.*\bdeb\b' "$f" || continue
        sed 's/^Types:.*/Types: deb-src/' "$f" |
            "${sudo[@]}" tee "/etc/apt/sources.list.d/soary-src-$(basename "$f")" >/dev/null
    done
    if [[ -f /etc/apt/sources.list ]] && grep -q '^deb ' /etc/apt/sources.list; then
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
            "${sudo[@]}" tee /etc/apt/sources.list.d/soary-src.list >/dev/null
    fi
    echo "soary-web: added deb-src entries; updating the package lists"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
}

work="$cache/work"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
soary_add_deb_src
(
    cd "$work"
    specs=()
    for p in "${dev_packages[@]}"; do specs+=("$p=$(dpkg-query -W -f='${Version}' "$p")"); done
    # Unsandboxed when run as root: the _apt user cannot write into this folder.
    apt-get source -q -o APT::Sandbox::User=root "${specs[@]}"
)

# The unpacked source tree of source package NAME (NAME-VERSION).
source_dir() { find "$work" -mindepth 1 -maxdepth 1 -type d -name "$1-[0-9]*" | head -n1; }

# Configures, builds and installs one CMake project into the prefix.
cmake_build() {
    local name="$1" src="$2"
    shift 2
    echo "soary-web: building $name"
    emcmake cmake -S "$src" -B "$work/build-$name" -G "Unix Makefiles" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
        -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.log" 2>&1 ||
        { tail -n 40 "$work/$name.log"; return 1; }
    { cmake --build "$work/build-$name" -j"$jobs" && cmake --install "$work/build-$name"; } \
        >>"$work/$name.log" 2>&1 || { tail -n 40 "$work/$name.log"; return 1; }
}

# The game uses neither threads nor dynamic loading; the browser gives it WebGL and Web Audio.
cmake_build sdl2 "$(source_dir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF
cmake_build freetype "$(source_dir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
# Decoders built into the libraries: stb_image for PNG, WAV and stb_vorbis for sound. Vendored:
# else its package file asks for libpng, which stb_image replaces.
cmake_build sdl2_image "$(source_dir libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_VENDORED=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
cmake_build sdl2_ttf "$(source_dir libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=OFF
cmake_build sdl2_mixer "$(source_dir libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_VORBIS=STB
cmake_build box2d "$(source_dir box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF \
    -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
cmake_build nlohmann_json "$(source_dir nlohmann-json3)" -DJSON_BuildTests=OFF \
    -DJSON_Install=ON

rm -rf "$work"
printf '%s\n' "$stamp" >"$prefix/.complete"
echo "soary-web: libraries built into $prefix"
