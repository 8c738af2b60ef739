# The game as a web page: the same platform and game code compiled to WebAssembly, with the
# browser back end of platform/web in place of the sound device. The libraries (Box2D,
# SQLite, FreeType, SDL2 for its surfaces, SDL2_ttf, tinyxml2) are built from Debian's source packages by
# scripts/web into WOOLLY_WEB_DEPS; nlohmann-json is the installed Debian header.

set(WOOLLY_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "web libraries")
set(WOOLLY_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "where the page is written")
set(WOOLLY_FONT_DIR "/usr/share/fonts/truetype/comfortaa" CACHE PATH "the game's font")

set(WOOLLY_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wconversion-null -Werror)
set(WEB_FLAGS -fwasm-exceptions)
set(WEB_COMPILE_FLAGS -fwasm-exceptions "SHELL:-include ${CMAKE_SOURCE_DIR}/platform/web/FloatCharconv.h")
set(WEB_INCLUDES ${CMAKE_SOURCE_DIR} ${WOOLLY_WEB_DEPS}/include ${WOOLLY_WEB_DEPS}/include/SDL2
                 ${WOOLLY_WEB_DEPS}/include/freetype2)

# The desktop's window and sound device (platform/sdl) are not in the page: the page has its
# canvas and Web Audio. Of sdl/ only the text drawer is, on the page's own SDL_ttf.
file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/*.cpp)
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX "/platform/sdl/")
list(APPEND PLATFORM_SOURCES ${CMAKE_SOURCE_DIR}/platform/sdl/FontCache.cpp)
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/*.cpp)

add_library(woolly_platform STATIC ${PLATFORM_SOURCES})
target_include_directories(woolly_platform SYSTEM PUBLIC ${WEB_INCLUDES})
target_include_directories(woolly_platform PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(woolly_platform PRIVATE ${WOOLLY_WARNINGS} PUBLIC ${WEB_COMPILE_FLAGS})
target_compile_definitions(woolly_platform PUBLIC WOOLLY_ASSET_DIR="/assets")

add_library(woolly_game STATIC ${GAME_SOURCES})
target_include_directories(woolly_game PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(woolly_game PRIVATE ${WOOLLY_WARNINGS})
target_link_libraries(woolly_game PUBLIC woolly_platform)

add_library(woolly_app STATIC ${CMAKE_SOURCE_DIR}/app/GameRegistry.cpp ${CMAKE_SOURCE_DIR}/app/GameSetup.cpp)
target_compile_options(woolly_app PRIVATE ${WOOLLY_WARNINGS})
target_link_libraries(woolly_app PUBLIC woolly_game)

add_executable(woolly ${CMAKE_SOURCE_DIR}/app/web_main.cpp)
target_compile_options(woolly PRIVATE ${WOOLLY_WARNINGS})
set_target_properties(woolly PROPERTIES OUTPUT_NAME woolly SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${WOOLLY_WEB_OUT})
target_link_libraries(woolly PRIVATE woolly_app ${WOOLLY_WEB_DEPS}/lib/libSDL2_ttf.a
                                     ${WOOLLY_WEB_DEPS}/lib/libfreetype.a ${WOOLLY_WEB_DEPS}/lib/libSDL2.a
                                     ${WOOLLY_WEB_DEPS}/lib/libbox2d.a ${WOOLLY_WEB_DEPS}/lib/libsqlite3.a
                                     ${WOOLLY_WEB_DEPS}/lib/libtinyxml2.a)
# The assets and the font travel in one data file beside the script, fetched while the loading
# bar fills.
set(WEB_PAGE ${CMAKE_SOURCE_DIR}/platform/web/page)
target_link_options(woolly PRIVATE ${WEB_FLAGS} -lidbfs.js -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
                    -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=0
                    "-sEXPORTED_FUNCTIONS=_main,_woolly_pointer,_woolly_back,_woolly_visibility,_woolly_test_lines,_woolly_test_prefs,_woolly_test_screenshot,_woolly_test_stats,_woolly_test_find,_woolly_test_hold,_woolly_test_held,_woolly_test_release"
                    "-sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8,FS,addRunDependency,removeRunDependency,ccall"
                    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
                    "SHELL:--preload-file ${WOOLLY_FONT_DIR}@/fonts")
file(GLOB_RECURSE WEB_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET woolly APPEND PROPERTY LINK_DEPENDS ${WEB_PAGE}/index.html ${WEB_PAGE}/page.js ${WEB_ASSETS})
add_custom_command(TARGET woolly POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E copy ${WEB_PAGE}/index.html ${WEB_PAGE}/page.js ${WOOLLY_WEB_OUT}/)
