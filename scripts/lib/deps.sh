# Debian packages the game needs to build, test and play. Sourced by scripts/play and scripts/test.
WOOLLY_PACKAGES=(
  build-essential cmake pkg-config clang-format
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libbox2d-dev
  nlohmann-json3-dev libsqlite3-dev libtinyxml2-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-comfortaa fonts-noto-cjk python3-fonttools
)
# Only for the fuzz targets (scripts/fuzz): clang with its libFuzzer, and the symbolizer for
# readable reports.
WOOLLY_FUZZ_PACKAGES=(clang libclang-rt-dev llvm)
# Only for the window tests under a virtual display.
WOOLLY_TEST_PACKAGES=(xvfb xauth xdotool x11-apps python3)
# Only for scripts/bench: peak memory (/usr/bin/time) and the window measures.
WOOLLY_BENCH_PACKAGES=(time xvfb xdotool)
# The web build (scripts/web): the compiler, and what building Debian's source packages of its
# libraries takes (apt-get source unpacks with dpkg-source; SQLite generates its one-file form
# with tclsh).
WOOLLY_WEB_PACKAGES=(emscripten node-acorn dpkg-dev tcl xz-utils)
# The browser test plays the page in the three engines phones use: Chromium, Firefox and WebKit
# (WebKitGTK's WebDriver with its MiniBrowser, on a virtual display), driven by puppeteer-core
# (tests/web/package-lock.json) and plain WebDriver, with node.
WOOLLY_BROWSER_PACKAGES=(chromium firefox-esr webkit2gtk-driver xvfb xauth nodejs)
# The desktop package (scripts/package): CPack's Debian generator finds the libraries the game
# links with dpkg-shlibdeps.
WOOLLY_PACKAGE_PACKAGES=(dpkg-dev file)

# Whether every one of the packages is installed.
woolly_have_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || return 1
  done
}

# Installs the packages that are missing (as root), or prints the one line to run and fails.
woolly_ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "Missing packages. Run:"
    echo "  sudo apt-get install -y ${missing[*]}"
    return 1
  fi
}

# npm, to install the browser test's kept libraries: Debian's package where no npm came with
# the installed node.
woolly_ensure_npm() {
  command -v npm >/dev/null && return 0
  woolly_ensure_packages npm
}
