# The bundled offline ad configuration is data/ad_config.json; its campaign picture, named there
# by a file name of the content folder, is drawn by the icon tool into the build's generated
# content folder (the build tree's programs look there for what the source tree lacks).
set(DL_GENERATED_DATA_DIR ${CMAKE_BINARY_DIR}/data)
set(_dl_campaign_png ${DL_GENERATED_DATA_DIR}/campaign.png)
add_custom_command(
  OUTPUT ${_dl_campaign_png}
  COMMAND deadline_make_icons --campaign ${_dl_campaign_png}
  DEPENDS deadline_make_icons
  COMMENT "Drawing the bundled campaign picture")
add_custom_target(dl_bundled_ad_config ALL DEPENDS ${_dl_campaign_png})
if(TARGET dl_gameads)
  add_dependencies(dl_gameads dl_bundled_ad_config)
endif()
