# Provides the imported target Trv::Mpg123 from Debian's pkg-config file libmpg123.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TRV_Mpg123 REQUIRED IMPORTED_TARGET GLOBAL libmpg123)
add_library(Trv::Mpg123 ALIAS PkgConfig::TRV_Mpg123)
