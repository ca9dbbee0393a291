# The desktop install: `cmake --install build --prefix DIR` gives
#   DIR/bin/deadline, the content in DIR/share/deadline, a .desktop entry, the icon (named after
#   the app id) in the hicolor theme's sizes and an AppStream metainfo file.
# The installed program finds its content beside itself (../share/deadline) or through
# XDG_DATA_DIRS; the build tree's own program keeps reading the source tree's data folder.
include(GNUInstallDirs)
set(DL_APP_ID net.deadline.Deadline)

# The icon, drawn by the same code that gives the window its icon (the tool also draws the
# bundled campaign picture).
add_executable(deadline_make_icons ${CMAKE_SOURCE_DIR}/src/make_icons.cpp ${CMAKE_SOURCE_DIR}/src/scenes/GameIcon.cpp
                                   ${CMAKE_SOURCE_DIR}/src/scenes/CampaignPicture.cpp)
target_include_directories(deadline_make_icons PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(deadline_make_icons PRIVATE PkgConfig::STB)
# Compiles the icon's one source itself rather than linking the whole scenes module.
dl_record_module(deadline_make_icons src/make_icons.cpp dl_scenes)
set(DL_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
add_custom_command(
  OUTPUT ${DL_ICON_DIR}/hicolor/256x256/apps/${DL_APP_ID}.png
  COMMAND deadline_make_icons ${DL_ICON_DIR} ${DL_APP_ID}
  DEPENDS deadline_make_icons
  COMMENT "Drawing the game's icon")
add_custom_target(dl_icons ALL DEPENDS ${DL_ICON_DIR}/hicolor/256x256/apps/${DL_APP_ID}.png)

configure_file(${CMAKE_SOURCE_DIR}/packaging/${DL_APP_ID}.metainfo.xml
               ${CMAKE_BINARY_DIR}/packaging/${DL_APP_ID}.metainfo.xml @ONLY)

install(TARGETS deadline RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Nothing installed names the prefix: the bundled ad configuration names its picture by a file
# name of the content folder, so the prefix can move.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/deadline)
install(FILES ${DL_GENERATED_DATA_DIR}/campaign.png DESTINATION ${CMAKE_INSTALL_DATADIR}/deadline)
install(DIRECTORY ${DL_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${DL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${DL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
