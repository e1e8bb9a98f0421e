# Provides the imported target Trv::SDL2Image from Debian's pkg-config file SDL2_image.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TRV_SDL2Image REQUIRED IMPORTED_TARGET GLOBAL SDL2_image)
add_library(Trv::SDL2Image ALIAS PkgConfig::TRV_SDL2Image)
