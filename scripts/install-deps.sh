#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the tools need. Idempotent: when
# everything is present it only checks (about a second) and touches nothing.
set -euo pipefail

packages=(
  # Script runtime and class libraries
  mono-runtime libmono-2.0-dev mono-mcs libmono-corlib4.5-cil libmono-system4.0-cil
  libmono-system-core4.0-cil libmono-system-xml4.0-cil libmono-system-data4.0-cil
  libmono-sqlite4.0-cil libsqlite3-0 libmono-system-json4.0-cil
  # Graphics, windowing and images
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libsdl2-dev xvfb xauth x11-apps imagemagick
  libglu1-mesa-dev libfreetype-dev fonts-dejavu-core libpng-dev libjpeg62-turbo-dev glslang-tools
  # The window's alerts draw what DejaVu lacks (full-width punctuation) from a fallback font
  libfontconfig-dev fonts-droid-fallback
  libsquish-dev
  # Physics and networking
  libbox2d-dev libbullet-dev libenet-dev
  # Navigation-mesh bake (tools, tests and benchmarks only)
  librecast-dev
  # Private networks for the networking tests (ip; nft for the masquerading routers)
  iproute2 nftables
  # Compression, audio, data
  liblzma-dev xz-utils libvorbis-dev libogg-dev libmpg123-dev vorbis-tools sox libopenal-dev
  libsqlite3-dev libsparsehash-dev nlohmann-json3-dev libcurl4-openssl-dev libssl-dev zlib1g-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev
  # Game server
  libcpp-httplib-dev libsodium-dev libpq-dev postgresql wrk libexpat1-dev
  # The load benchmark counts the accounts a run made (sqlite3; psql comes with postgresql)
  sqlite3
  # Time zones by name (local notifications)
  tzdata
  # The cubes benchmark's comparison renderer (benchmarks only)
  godot3-runner
  # Allocator baselines
  libmimalloc-dev libjemalloc-dev
  # Build and test tools
  clang libclang-rt-14-dev lld cmake ninja-build ccache pkg-config g++ libgtest-dev libgmock-dev
  libbenchmark-dev valgrind bison
)

# One dpkg-query for all. It exits non-zero as soon as one package is unknown or absent, which must
# not end the script: the missing ones are exactly what it is here to install. A package dpkg has
# never heard of prints no line at all.
installed=$( { dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null || true; } \
  | awk '$2 == "installed" { print $1 }' | sed 's/:.*//')
missing=()
for p in "${packages[@]}"; do
  grep -qx -- "$p" <<<"$installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${#missing[@]} packages: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo_cmd[@]}" apt-get update -qq; then
  echo "install-deps: apt-get update failed; not installed: ${missing[*]}" >&2
  exit 1
fi
if ! "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  echo "install-deps: apt-get install failed for: ${missing[*]}" >&2
  exit 1
fi
echo "install-deps: installed ${#missing[@]} packages"
