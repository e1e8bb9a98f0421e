# Provides the imported target Trv::ENet from Debian's pkg-config file libenet.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TRV_ENet REQUIRED IMPORTED_TARGET GLOBAL libenet)
add_library(Trv::ENet ALIAS PkgConfig::TRV_ENet)
