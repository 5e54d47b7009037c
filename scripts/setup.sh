# Shared set-up of scripts/run and scripts/test: installs the missing Debian packages and configures
# and builds one build folder. Sourced, not run.

QEN_TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

qen_install_packages() {
  local wanted missing=()
  wanted=$(grep -v '^#' "$QEN_TOP/scripts/packages.txt" | grep -v '^$')
  for pkg in $wanted; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "These Debian packages are missing: ${missing[*]}"
    echo "Install them with: sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# qen_build <folder> <cmake options...>
qen_build() {
  local dir=$1; shift
  cmake -S "$QEN_TOP" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$(nproc)"
}
