# The bundled offline ad configuration and its campaign picture, generated into the build's data
# folder: the picture's file:// address inside the configuration has to be absolute.
find_package(Python3 COMPONENTS Interpreter REQUIRED)

set(DL_GENERATED_DATA_DIR ${CMAKE_BINARY_DIR}/data)
set(_dl_campaign_png ${DL_GENERATED_DATA_DIR}/campaign.png)

# Encode what a URL cannot hold raw ('%' first, so the escapes stay intact).
set(_dl_path "${_dl_campaign_png}")
foreach(_pair "%;%25" " ;%20" "#;%23" "?;%3F")
  list(GET _pair 0 _from)
  list(GET _pair 1 _to)
  string(REPLACE "${_from}" "${_to}" _dl_path "${_dl_path}")
endforeach()
set(DL_CAMPAIGN_IMAGE_URL "file://${_dl_path}")
configure_file(${CMAKE_SOURCE_DIR}/data/ad_config.json.in ${DL_GENERATED_DATA_DIR}/ad_config.json @ONLY)

add_custom_command(
  OUTPUT ${_dl_campaign_png}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/make_campaign_picture.py ${_dl_campaign_png}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make_campaign_picture.py
  COMMENT "Drawing the bundled campaign picture")
add_custom_target(dl_bundled_ad_config ALL DEPENDS ${_dl_campaign_png})

if(TARGET dl_gameads)
  add_dependencies(dl_gameads dl_bundled_ad_config)
  get_target_property(_dl_type dl_gameads TYPE)
  if(NOT _dl_type STREQUAL "INTERFACE_LIBRARY")
    target_compile_definitions(dl_gameads PRIVATE
                               DEADLINE_BUNDLED_AD_CONFIG="${DL_GENERATED_DATA_DIR}/ad_config.json")
  endif()
endif()
