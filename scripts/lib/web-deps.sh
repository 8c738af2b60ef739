# The libraries of the web build, compiled to WebAssembly from Debian's own source packages.
# Sourced by scripts/web. Everything goes under build/web-deps/: apt gets a list folder and a
# source list of its own there, so the system's package lists are never touched.
#
#   src/      the unpacked source packages (apt-get source)
#   prefix/   the compiled libraries and their headers, found by the web preset
#
# A library already in prefix/lib is not built again; remove build/web-deps to start over.

WOOLLY_WEB_SOURCES=(box2d sqlite3 freetype libsdl2 libsdl2-ttf tinyxml2)

woolly_web_deps() {
  local root=$1 jobs=$2
  local src=$root/src prefix=$root/prefix apt=$root/apt
  mkdir -p "$src" "$prefix/include" "$prefix/lib" "$apt/sources.list.d" "$apt/lists/partial"
  woolly_web_fetch "$src" "$apt"
  woolly_web_build "$src" "$prefix" "$jobs"
  # Header-only libraries come straight from the installed Debian packages.
  ln -sfn /usr/include/nlohmann "$prefix/include/nlohmann"
}

woolly_web_fetch() {
  local src=$1 apt=$2
  local suite
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  cat >"$apt/sources.list.d/woolly-src.sources" <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  local opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
              -o "Dir::State::Lists=$apt/lists" -o "APT::Sandbox::User=root")
  local missing=() p
  for p in "${WOOLLY_WEB_SOURCES[@]}"; do
    compgen -G "$src/$p-[0-9]*/" >/dev/null || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "web: fetching Debian sources: ${missing[*]}"
  apt-get "${opts[@]}" -qq update
  (cd "$src" && apt-get "${opts[@]}" -qq source "${missing[@]}" >/dev/null)
}

# The one unpacked folder of source package $1.
woolly_web_srcdir() {
  local d
  for d in "$1"/"$2"-[0-9]*/; do
    [ -d "$d" ] && { echo "${d%/}"; return 0; }
  done
  echo "web: no unpacked source of $2 under $1" >&2
  return 1
}

# Builds and installs a CMake project unless its library (${lib}) is there already.
woolly_web_cmake() {
  local name=$1 dir=$2 prefix=$3 jobs=$4
  shift 4
  [ -n "${lib:-}" ] && [ -f "$prefix/lib/$lib" ] && return 0
  echo "web: $name"
  local out=$prefix/../obj/$name
  emcmake cmake -S "$dir" -B "$out" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS="-O2" -DCMAKE_CXX_FLAGS="-O2" "$@" >"$out.log" 2>&1 ||
    { tail -20 "$out.log"; return 1; }
  cmake --build "$out" -j "$jobs" >>"$out.log" 2>&1 && cmake --install "$out" >>"$out.log" 2>&1 ||
    { tail -20 "$out.log"; return 1; }
}

woolly_web_build() {
  local src=$1 prefix=$2 jobs=$3 dir
  mkdir -p "$prefix/../obj"

  dir=$(woolly_web_srcdir "$src" box2d) || return 1
  lib=libbox2d.a woolly_web_cmake box2d "$dir" "$prefix" "$jobs" -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF \
    -DBOX2D_BUILD_DOCS=OFF || return 1

  dir=$(woolly_web_srcdir "$src" freetype) || return 1
  lib=libfreetype.a woolly_web_cmake freetype "$dir" "$prefix" "$jobs" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON || return 1

  # Only SDL's surfaces are used (by SDL_ttf); none of its devices.
  dir=$(woolly_web_srcdir "$src" libsdl2) || return 1
  lib=libSDL2.a woolly_web_cmake sdl2 "$dir" "$prefix" "$jobs" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_THREADS=OFF \
    -DSDL_PTHREADS=OFF -DSDL_OPENGLES=OFF || return 1

  dir=$(woolly_web_srcdir "$src" libsdl2-ttf) || return 1
  lib=libSDL2_ttf.a woolly_web_cmake sdl2_ttf "$dir" "$prefix" "$jobs" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_INSTALL=ON -DSDL2_DIR="$prefix/lib/cmake/SDL2" || return 1

  dir=$(woolly_web_srcdir "$src" tinyxml2) || return 1
  lib=libtinyxml2.a woolly_web_cmake tinyxml2 "$dir" "$prefix" "$jobs" -Dtinyxml2_BUILD_TESTING=OFF \
    -DBUILD_TESTING=OFF || return 1

  # SQLite's single-file form is generated from its source tree by its own build (tclsh).
  [ -f "$prefix/lib/libsqlite3.a" ] && return 0
  echo "web: sqlite3"
  dir=$(woolly_web_srcdir "$src" sqlite3) || return 1
  local obj=$prefix/../obj/sqlite3
  mkdir -p "$obj"
  if [ ! -f "$obj/sqlite3.c" ]; then
    (cd "$obj" && "$dir/configure" --disable-tcl >"$obj.log" 2>&1 && make sqlite3.c >>"$obj.log" 2>&1) ||
      { tail -20 "$obj.log"; return 1; }
  fi
  # One connection, in one tab: the write-ahead log keeps its index in memory (exclusive
  # locking), and there are no threads.
  emcc -O2 -c "$obj/sqlite3.c" -o "$obj/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_LOCKING_MODE=1 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_DEPRECATED -DSQLITE_DQS=0 || return 1
  emar rcs "$prefix/lib/libsqlite3.a" "$obj/sqlite3.o"
  cp "$obj/sqlite3.h" "$prefix/include/sqlite3.h"
}
