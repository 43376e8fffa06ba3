#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need, only when missing.
set -euo pipefail

PKGS=(
  cmake ninja-build g++ make pkg-config ccache
  qt6-base-dev qt6-qpa-plugins libgl-dev qt6-charts-dev libqt6opengl6-dev qt6-svg-dev
  libgtest-dev libzip-dev libdeflate-dev zlib1g-dev libgsf-1-dev
  zip unzip python3 python3-xlrd xsltproc
  fonts-dejavu-core poppler-utils qpdf
  desktop-file-utils shared-mime-info
  clang libclang-rt-14-dev
)
# Extra tools for benchmarks, profiling and screenshots, requested with --tools.
if [[ "${1:-}" == "--tools" ]]; then
  PKGS+=(hyperfine time valgrind xvfb xauth xdotool xclip x11-apps python3-xlib)
fi

missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

SUDO=()
if [[ "$(id -u)" -ne 0 ]]; then SUDO=(sudo); fi
install() {
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}
echo "Installing: ${missing[*]}"
# The package lists may be stale or absent on a fresh machine: refresh once and retry.
if ! install; then
  "${SUDO[@]}" apt-get update
  install
fi
