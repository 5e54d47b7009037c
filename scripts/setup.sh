# Shared set-up of scripts/run and scripts/test: installs the missing Debian packages and configures
# and builds one build folder. Sourced, not run.

QEN_TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The tests, the fuzz targets and the race check build the same sources three times: a compiler cache
# makes every build after the first cheap. Looked for again before each build, after the packages are
# installed, so the first build on a new machine is cached too. A launcher the caller chose stays.
qen_use_compiler_cache() {
  if command -v ccache >/dev/null 2>&1; then
    export CMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-ccache}"
    export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
  fi
}
qen_use_compiler_cache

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
  qen_use_compiler_cache
  cmake -S "$QEN_TOP" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$(nproc)"
}

# A test may skip itself only for what this computer lacks; it then writes a line to the file
# QEN_SKIP_LOG names (tests/support/SkipVerdict.cpp). qen_collect_skips <file> starts that file unless a
# calling script did, and lists its lines when the script ends, however it ends.
qen_collect_skips() {
  [ -n "${QEN_SKIP_LOG:-}" ] && return 0
  export QEN_SKIP_LOG=$1
  mkdir -p "$(dirname "$QEN_SKIP_LOG")"
  : >"$QEN_SKIP_LOG"
  trap qen_report_skips EXIT
}

qen_report_skips() {
  if [ -s "$QEN_SKIP_LOG" ]; then
    echo "Skipped, for what this computer lacks:"
    sort "$QEN_SKIP_LOG" | sed -e "s|$QEN_TOP/||" -e 's/^/  /'
  else
    echo "No test was skipped."
  fi
}
