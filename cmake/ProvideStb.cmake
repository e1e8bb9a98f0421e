# Provides the imported target Trv::Stb from Debian's pkg-config file stb.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TRV_Stb REQUIRED IMPORTED_TARGET GLOBAL stb)
add_library(Trv::Stb ALIAS PkgConfig::TRV_Stb)
