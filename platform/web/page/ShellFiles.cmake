# Run after each web build (cmake -P): lays the page's shell beside the game's files in OUT
# and names the build by the content of all of them.
#   cmake -DPAGE=platform/web/page -DOUT=build/web -DICONS=build/release/icons -P ShellFiles.cmake
# The icons are drawn by the native build (woolly_icons, app/Packaging.cmake).

set(copied page.js shell.js manifest.webmanifest)
foreach(f ${copied})
  configure_file(${PAGE}/${f} ${OUT}/${f} COPYONLY)
endforeach()
set(icons icon-192.png icon-512.png icon-maskable-512.png)
foreach(f ${icons})
  if(NOT EXISTS ${ICONS}/${f})
    message(FATAL_ERROR "${ICONS}/${f}: no such icon (build the release preset's woolly_icon_files first)")
  endif()
  configure_file(${ICONS}/${f} ${OUT}/${f} COPYONLY)
endforeach()

# The build's name: the hash of every file it is made of (the page's own template included).
set(parts woolly.js woolly.wasm woolly.data ${copied} ${icons})
set(all "")
foreach(f ${parts})
  file(SHA256 ${OUT}/${f} sha)
  string(APPEND all "${f} ${sha}\n")
endforeach()
file(SHA256 ${PAGE}/index.html sha)
string(APPEND all "index.html.in ${sha}\n")
string(SHA256 WOOLLY_BUILD_HASH "${all}")
string(SUBSTRING ${WOOLLY_BUILD_HASH} 0 16 WOOLLY_BUILD_HASH)

configure_file(${PAGE}/index.html ${OUT}/index.html @ONLY)
set(WOOLLY_BUILD_FILES "")
foreach(f index.html ${parts})
  file(SHA256 ${OUT}/${f} sha)
  if(WOOLLY_BUILD_FILES)
    string(APPEND WOOLLY_BUILD_FILES ",")
  endif()
  string(APPEND WOOLLY_BUILD_FILES "\n  \"${f}\": \"${sha}\"")
endforeach()
string(APPEND WOOLLY_BUILD_FILES "\n")
configure_file(${PAGE}/sw.js.in ${OUT}/sw.js @ONLY)
message(STATUS "web: build ${WOOLLY_BUILD_HASH}")
