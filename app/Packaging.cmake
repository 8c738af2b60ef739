# The app's icons, drawn from the game's art by the build, and the desktop package: the game in
# /usr/games, its assets in /usr/share/games/woolly-road, a desktop entry and the icons
# (scripts/package runs CPack on the release build).

add_executable(woolly_icons ${CMAKE_SOURCE_DIR}/app/icons_main.cpp)
target_compile_options(woolly_icons PRIVATE ${WOOLLY_WARNINGS})
target_link_libraries(woolly_icons PRIVATE woolly_render)
set(WOOLLY_ICONS ${CMAKE_BINARY_DIR}/icons/icon-192.png ${CMAKE_BINARY_DIR}/icons/icon-512.png
                 ${CMAKE_BINARY_DIR}/icons/icon-maskable-512.png)
add_custom_command(OUTPUT ${WOOLLY_ICONS}
                   COMMAND woolly_icons ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/icons
                   DEPENDS woolly_icons ${CMAKE_SOURCE_DIR}/assets/sprites/Home/FlockIcon.svg
                   COMMENT "Drawing the app's icons")
add_custom_target(woolly_icon_files ALL DEPENDS ${WOOLLY_ICONS})

install(TARGETS woolly RUNTIME DESTINATION games)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION share/games/woolly-road/assets)
# The faces cut to the text table's letters, for the texts the game's own font cannot draw.
install(FILES ${WOOLLY_BUILT_FONTS} DESTINATION share/games/woolly-road/fonts)
install(FILES ${CMAKE_SOURCE_DIR}/app/woolly-road.desktop DESTINATION share/applications)
install(FILES ${CMAKE_BINARY_DIR}/icons/icon-192.png DESTINATION share/icons/hicolor/192x192/apps
        RENAME woolly-road.png)
install(FILES ${CMAKE_BINARY_DIR}/icons/icon-512.png DESTINATION share/icons/hicolor/512x512/apps
        RENAME woolly-road.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME woolly-road)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Woolly Road: a sheep's puzzle walk")
set(CPACK_PACKAGE_DESCRIPTION "A sheep walks right through side-scrolling levels; at each stop the player picks one of two options.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Woolly Road <woolly-road@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries it links, found by dpkg-shlibdeps; the font it draws its texts with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-comfortaa)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
