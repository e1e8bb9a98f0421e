# Provides the imported target Trv::Libzip from Debian's pkg-config file libzip.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TRV_Libzip REQUIRED IMPORTED_TARGET GLOBAL libzip)
add_library(Trv::Libzip ALIAS PkgConfig::TRV_Libzip)
