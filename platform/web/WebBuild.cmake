# The game as a web page: the same platform and game code compiled to WebAssembly, with the
# browser back end of platform/web in place of the sound device. The libraries (Box2D,
# SQLite, FreeType, SDL2 for its surfaces, SDL2_ttf, tinyxml2) are built from Debian's source packages by
# scripts/web into WOOLLY_WEB_DEPS; nlohmann-json is the installed Debian header.

set(WOOLLY_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "web libraries")
set(WOOLLY_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "where the page is written")
set(WOOLLY_FONT_DIR "/usr/share/fonts/truetype/comfortaa" CACHE PATH "the game's font")

set(WOOLLY_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wconversion-null -Werror)
# WebAssembly SIMD, with the SSE2 intrinsics mapped onto it, so the rasterizer's SSE2 paths
# run in the page as they do natively.
set(WEB_FLAGS -fwasm-exceptions -msimd128)
add_compile_options(-fwasm-exceptions -msimd128 -msse2 "SHELL:-include ${CMAKE_SOURCE_DIR}/platform/web/FloatCharconv.h")

# The page's own builds of the third-party libraries, each shown only to who links it.
function(woolly_web_library name)
  cmake_parse_arguments(W "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(woolly_web_${name} INTERFACE)
  target_include_directories(woolly_web_${name} SYSTEM INTERFACE ${W_INCLUDES})
  target_link_libraries(woolly_web_${name} INTERFACE ${W_LIBS})
endfunction()
set(deps ${WOOLLY_WEB_DEPS})
woolly_web_library(sdl INCLUDES ${deps}/include/SDL2 ${deps}/include/freetype2 ${deps}/include
                   LIBS ${deps}/lib/libSDL2_ttf.a ${deps}/lib/libfreetype.a ${deps}/lib/libSDL2.a)
woolly_web_library(sqlite INCLUDES ${deps}/include LIBS ${deps}/lib/libsqlite3.a)
woolly_web_library(box2d INCLUDES ${deps}/include LIBS ${deps}/lib/libbox2d.a)
woolly_web_library(tinyxml2 INCLUDES ${deps}/include LIBS ${deps}/lib/libtinyxml2.a)

# nlohmann-json, a library of headers, is open to every library (as the system's include folder
# has it on the desktop): a folder of its own, so the other headers of the prefix stay apart.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/woolly-json)
file(CREATE_LINK ${deps}/include/nlohmann ${CMAKE_BINARY_DIR}/woolly-json/nlohmann SYMBOLIC)
include_directories(SYSTEM ${CMAKE_BINARY_DIR}/woolly-json)

set(WOOLLY_ASSET_DIR /assets)
set(WOOLLY_LIB_sdl woolly_web_sdl)
set(WOOLLY_LIB_sqlite woolly_web_sqlite)
set(WOOLLY_LIB_box2d woolly_web_box2d)
set(WOOLLY_LIB_tinyxml2 woolly_web_tinyxml2)
include(${CMAKE_SOURCE_DIR}/platform/Layers.cmake)
# The desktop's window and sound device (platform/sdl) are not in the page: the page has its
# canvas and Web Audio. Of sdl/ only the text drawer is, on the page's own SDL_ttf.
woolly_library(sdl FOLDER platform/sdl ONLY "/FontCache\\.cpp$" USES woolly_ui THIRD_PARTY sdl)
add_dependencies(woolly_sdl woolly_fonts)
woolly_library(web FOLDER platform/web USES woolly_audio woolly_input woolly_render
               PRIVATE_USES woolly_ui woolly_sqlite THIRD_PARTY emscripten)
woolly_library(app FOLDER app EXCLUDE "(main|GameApp)\\.cpp$"
               USES woolly_game woolly_headless woolly_null woolly_sqlite woolly_sdl woolly_web)

add_executable(woolly ${CMAKE_SOURCE_DIR}/app/web_main.cpp)
target_compile_options(woolly PRIVATE ${WOOLLY_WARNINGS})
set_target_properties(woolly PROPERTIES OUTPUT_NAME woolly SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${WOOLLY_WEB_OUT})
target_link_libraries(woolly PRIVATE woolly_app)
# The page's assets are in its packed file system, at /assets.
target_compile_definitions(woolly PRIVATE WOOLLY_ASSET_DIR="${WOOLLY_ASSET_DIR}")
# The assets and the font travel in one data file beside the script, fetched while the loading
# bar fills.
set(WEB_PAGE ${CMAKE_SOURCE_DIR}/platform/web/page)
target_link_options(woolly PRIVATE ${WEB_FLAGS} -lidbfs.js -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
                    -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=0
                    "-sEXPORTED_FUNCTIONS=_main,_woolly_pointer,_woolly_back,_woolly_visibility,_woolly_test_lines,_woolly_test_prefs,_woolly_test_screenshot,_woolly_test_stats,_woolly_test_find,_woolly_test_hold,_woolly_test_held,_woolly_test_release"
                    "-sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8,FS,addRunDependency,removeRunDependency,ccall"
                    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
                    "SHELL:--preload-file ${WOOLLY_FONT_DIR}@/fonts")
foreach(font ${WOOLLY_BUILT_FONTS})
  get_filename_component(name ${font} NAME)
  target_link_options(woolly PRIVATE "SHELL:--preload-file ${font}@/fonts/${name}")
endforeach()
file(GLOB_RECURSE WEB_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET woolly APPEND PROPERTY LINK_DEPENDS ${WEB_PAGE}/index.html ${WEB_PAGE}/page.js ${WEB_PAGE}/shell.js
             ${WEB_PAGE}/sw.js.in ${WEB_PAGE}/manifest.webmanifest ${WEB_PAGE}/ShellFiles.cmake ${WEB_ASSETS}
             ${WOOLLY_BUILT_FONTS})
# The page's shell beside the game: the page, the manifest, the icons (drawn by the native
# build) and the service worker, the build named by the content of all of them.
set(WOOLLY_ICON_DIR "${CMAKE_SOURCE_DIR}/build/release/icons" CACHE PATH "the app's icons")
add_custom_command(TARGET woolly POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -DPAGE=${WEB_PAGE} -DOUT=${WOOLLY_WEB_OUT} -DICONS=${WOOLLY_ICON_DIR}
                           -P ${WEB_PAGE}/ShellFiles.cmake)
