# The layers of platform/, their back ends, the game and the program, each a library that can
# reach only what it is allowed to (docs/architecture.md, "Layers"). Shared by the desktop
# build and the page's (platform/web/WebBuild.cmake).
#
# A library sees only the headers of the libraries it links: every one gets an include folder
# of its own in the build tree (woolly-include/NAME) holding a link to its source folder only,
# so `#include "platform/ui/Canvas.h"` in a library that does not link ui is "No such file".
# A third-party library is linked PRIVATE by the one back end or layer that uses it; every
# other library gets a guard header in its place (woolly-guards/LIB), so that
# `#include <sqlite3.h>` in render, or <SDL.h> in game code, stops the build with a line
# saying whose the header is, even where the system's include folder has it.
#
# Before including: WOOLLY_WARNINGS and one target for each third-party
# library: WOOLLY_LIB_sdl (SDL2 with SDL_ttf and SDL_mixer), WOOLLY_LIB_sqlite,
# WOOLLY_LIB_box2d, WOOLLY_LIB_tinyxml2 (emscripten's API needs none).

set(WOOLLY_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/woolly-include)
set(WOOLLY_GUARD_ROOT ${CMAKE_BINARY_DIR}/woolly-guards)

# The third-party libraries, the headers each is reached by, and who may link it.
set(WOOLLY_THIRD_PARTY sdl sqlite box2d tinyxml2 emscripten)
set(WOOLLY_GUARD_sdl SDL.h SDL_ttf.h SDL_mixer.h SDL2/SDL.h SDL2/SDL_ttf.h SDL2/SDL_mixer.h)
set(WOOLLY_OWNER_sdl "SDL belongs to the desktop back end (platform/sdl)")
set(WOOLLY_GUARD_sqlite sqlite3.h)
set(WOOLLY_OWNER_sqlite "SQLite belongs to the on-disk preference store (platform/sqlite)")
set(WOOLLY_GUARD_box2d box2d/box2d.h)
set(WOOLLY_OWNER_box2d "Box2D belongs to the physics layer (platform/physics)")
set(WOOLLY_GUARD_tinyxml2 tinyxml2.h)
set(WOOLLY_OWNER_tinyxml2 "tinyxml2 belongs to the render layer's SVG reader (platform/render)")
set(WOOLLY_GUARD_emscripten emscripten.h emscripten/emscripten.h)
set(WOOLLY_OWNER_emscripten "emscripten's API belongs to the page (platform/web, app/web_main.cpp)")
foreach(lib ${WOOLLY_THIRD_PARTY})
  foreach(header ${WOOLLY_GUARD_${lib}})
    file(WRITE ${WOOLLY_GUARD_ROOT}/${lib}/${header}
         "#error \"<${header}>: ${WOOLLY_OWNER_${lib}}; this library does not link it (docs/architecture.md, Layers)\"\n")
  endforeach()
endforeach()

# woolly_library(NAME FOLDER DIR [USES ...] [PRIVATE_USES ...] [THIRD_PARTY ...]
#                [ONLY regex] [EXCLUDE regex] [EXTRA_HEADERS file ...])
# A static library woolly_NAME of the sources under DIR (only those matching ONLY, less those
# matching EXCLUDE, when given), showing DIR's headers to whoever links it. EXTRA_HEADERS are
# files outside DIR shown with it (and the .cpp beside each is compiled in). USES are the
# libraries its headers need (PUBLIC), PRIVATE_USES those only its sources need; THIRD_PARTY
# names the libraries above that it links. Without sources it is a library of headers alone.
function(woolly_library name)
  cmake_parse_arguments(L "" "FOLDER;ONLY;EXCLUDE" "USES;PRIVATE_USES;THIRD_PARTY;EXTRA_HEADERS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${L_FOLDER}/*.cpp)
  if(L_ONLY)
    list(FILTER sources INCLUDE REGEX "${L_ONLY}")
  endif()
  if(L_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${L_EXCLUDE}")
  endif()
  foreach(header ${L_EXTRA_HEADERS})
    string(REGEX REPLACE "\\.h$" ".cpp" source ${CMAKE_SOURCE_DIR}/${header})
    if(EXISTS ${source})
      list(APPEND sources ${source})
    endif()
  endforeach()
  set(include_dir ${WOOLLY_INCLUDE_ROOT}/${name})
  get_filename_component(parent ${include_dir}/${L_FOLDER} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${L_FOLDER} ${include_dir}/${L_FOLDER} SYMBOLIC)
  foreach(header ${L_EXTRA_HEADERS})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${header} ${include_dir}/${header} SYMBOLIC)
  endforeach()
  if(sources)
    add_library(woolly_${name} STATIC ${sources})
    target_include_directories(woolly_${name} PUBLIC ${include_dir})
    target_compile_options(woolly_${name} PRIVATE ${WOOLLY_WARNINGS})
    target_link_libraries(woolly_${name} PUBLIC ${L_USES} PRIVATE ${L_PRIVATE_USES})
    set(scope PRIVATE)
  else()
    add_library(woolly_${name} INTERFACE) # headers only
    target_include_directories(woolly_${name} INTERFACE ${include_dir})
    target_link_libraries(woolly_${name} INTERFACE ${L_USES})
    set(scope INTERFACE)
  endif()
  foreach(lib ${WOOLLY_THIRD_PARTY})
    if(lib IN_LIST L_THIRD_PARTY)
      if(WOOLLY_LIB_${lib})
        target_link_libraries(woolly_${name} ${scope} ${WOOLLY_LIB_${lib}})
      endif()
    elseif(sources) # a library of headers alone compiles nothing to guard
      target_include_directories(woolly_${name} BEFORE PRIVATE ${WOOLLY_GUARD_ROOT}/${lib})
    endif()
  endforeach()
endfunction()

# The layers, lowest first: each uses only libraries declared before it (the table in
# docs/architecture.md).
woolly_library(core FOLDER platform/core EXTRA_HEADERS platform/PreferenceStore.h)
woolly_library(data FOLDER platform/data USES woolly_core)
woolly_library(render FOLDER platform/render USES woolly_core PRIVATE_USES $<TARGET_NAME_IF_EXISTS:Threads::Threads>
               THIRD_PARTY tinyxml2)
woolly_library(audio FOLDER platform/audio USES woolly_core PRIVATE_USES woolly_data)
# The app's life (background, foreground) holds the voices.
woolly_library(input FOLDER platform/input USES woolly_core PRIVATE_USES woolly_audio)
woolly_library(ui FOLDER platform/ui USES woolly_render PRIVATE_USES woolly_input)
woolly_library(physics FOLDER platform/physics USES woolly_core THIRD_PARTY box2d)
woolly_library(anim FOLDER platform/anim USES woolly_core PRIVATE_USES woolly_data woolly_render woolly_ui)
woolly_library(skeletal FOLDER platform/skeletal USES woolly_ui PRIVATE_USES woolly_data)
woolly_library(particles FOLDER platform/particles USES woolly_render PRIVATE_USES woolly_data woolly_audio)
# The back end of headless runs: the device shell that does nothing.
woolly_library(null FOLDER platform/null USES woolly_input)
# The runner (script, trace matching, the player's actions) and the set-up of drawing, UI and
# input every run shares.
woolly_library(headless FOLDER platform/headless USES woolly_core
               PRIVATE_USES woolly_data woolly_render woolly_input woolly_ui woolly_null)
woolly_library(ads FOLDER platform/ads USES woolly_core
               PRIVATE_USES woolly_data woolly_render woolly_input woolly_ui woolly_headless)
# The saved progress on disk.
woolly_library(sqlite FOLDER platform/sqlite USES woolly_core THIRD_PARTY sqlite)

# The game's code, on the layers only: no back end, no runner, no third-party library.
woolly_library(game FOLDER game
               USES woolly_core woolly_data woolly_render woolly_input woolly_ui woolly_audio woolly_physics
                    woolly_anim woolly_skeletal woolly_particles woolly_ads)
