# DL_PICTURE_DECODERS: what the picture fuzz targets link for PNG and JPEG (placeholder until
# the instrumented build below is set up).
set(DL_PICTURE_DECODERS PNG::PNG JPEG::JPEG)
