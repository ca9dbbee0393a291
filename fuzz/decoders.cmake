# DL_PICTURE_DECODERS: what the picture fuzz targets link for PNG and JPEG.
#
# By default Debian's libpng and libjpeg-turbo, which the fuzzer cannot see into: its coverage
# then stops at the loader's own checks. Configured with clang and DL_FUZZ_DECODER_SOURCES set to
# a folder that scripts/fetch_decoder_sources.sh filled, both decoders are built from those
# sources with the targets' instrumentation (coverage, ASan, UBSan) and linked instead.
set(DL_FUZZ_DECODER_SOURCES "" CACHE PATH
    "folder with the libpng1.6 and libjpeg-turbo sources, for instrumented picture fuzz targets")
set(DL_PICTURE_DECODERS PNG::PNG JPEG::JPEG)

if(DL_FUZZ_DECODER_SOURCES AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  include(ExternalProject)
  find_package(ZLIB REQUIRED)
  set(_prefix ${CMAKE_BINARY_DIR}/fuzz-decoders)
  set(_flags "-g -O1 -fsanitize=fuzzer-no-link,address,undefined")
  set(_common -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER} -DCMAKE_C_FLAGS=${_flags} -DCMAKE_BUILD_TYPE=Release
      -DCMAKE_INSTALL_PREFIX=${_prefix} -DCMAKE_INSTALL_LIBDIR=${_prefix}/lib
      -DCMAKE_INSTALL_INCLUDEDIR=${_prefix}/include -DCMAKE_POSITION_INDEPENDENT_CODE=ON)
  ExternalProject_Add(fuzz_libpng
    SOURCE_DIR ${DL_FUZZ_DECODER_SOURCES}/libpng1.6
    CMAKE_ARGS ${_common} -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF
    BUILD_BYPRODUCTS ${_prefix}/lib/libpng16.a)
  ExternalProject_Add(fuzz_libjpeg
    SOURCE_DIR ${DL_FUZZ_DECODER_SOURCES}/libjpeg-turbo
    CMAKE_ARGS ${_common} -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
    BUILD_BYPRODUCTS ${_prefix}/lib/libjpeg.a)
  file(MAKE_DIRECTORY ${_prefix}/include)
  add_library(dl_fuzz_png STATIC IMPORTED)
  set_target_properties(dl_fuzz_png PROPERTIES IMPORTED_LOCATION ${_prefix}/lib/libpng16.a
                        INTERFACE_INCLUDE_DIRECTORIES ${_prefix}/include INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
  add_dependencies(dl_fuzz_png fuzz_libpng)
  add_library(dl_fuzz_jpeg STATIC IMPORTED)
  set_target_properties(dl_fuzz_jpeg PROPERTIES IMPORTED_LOCATION ${_prefix}/lib/libjpeg.a
                        INTERFACE_INCLUDE_DIRECTORIES ${_prefix}/include)
  add_dependencies(dl_fuzz_jpeg fuzz_libjpeg)
  set(DL_PICTURE_DECODERS dl_fuzz_png dl_fuzz_jpeg)
  message(STATUS "picture fuzz targets: libpng and libjpeg-turbo built instrumented from ${DL_FUZZ_DECODER_SOURCES}")
endif()
