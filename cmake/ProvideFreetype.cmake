# Provides the imported target Trv::Freetype from Debian's pkg-config file freetype2.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TRV_Freetype REQUIRED IMPORTED_TARGET GLOBAL freetype2)
add_library(Trv::Freetype ALIAS PkgConfig::TRV_Freetype)
