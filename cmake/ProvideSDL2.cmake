# Provides the imported target Trv::SDL2 from Debian's pkg-config file sdl2.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TRV_SDL2 REQUIRED IMPORTED_TARGET GLOBAL sdl2)
add_library(Trv::SDL2 ALIAS PkgConfig::TRV_SDL2)
