# Shared by scripts/test.sh and scripts/run.sh; sourced, not run.

TORVALE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

TORVALE_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libxkbcommon-dev libcurl4-openssl-dev libssl-dev libpng-dev zlib1g-dev
  libgtest-dev libbenchmark-dev libpugixml-dev libxml2-dev libfst-dev libmimalloc-dev
  xvfb xauth xdotool fonts-dejavu-core
  clang-14 libclang-rt-14-dev clang-format-14
  python3 file pngcheck xsltproc libxml2-utils poppler-utils libreoffice-calc-nogui
)

# Installs whichever of the packages above are missing.
torvale_install_packages() {
  local missing=() pkg
  for pkg in "${TORVALE_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if [ "${#missing[@]}" -eq 0 ]; then
    return 0
  fi

  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  echo "Installing missing packages: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}"
}

# torvale_build <build dir> [extra cmake arguments...]
torvale_build() {
  local dir="$1"
  shift
  cmake -S "$TORVALE_ROOT" -B "$TORVALE_ROOT/$dir" -G Ninja "$@"
  cmake --build "$TORVALE_ROOT/$dir"
}
