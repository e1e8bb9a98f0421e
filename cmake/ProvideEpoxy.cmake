# Provides the imported target Trv::Epoxy from Debian's pkg-config file epoxy.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TRV_Epoxy REQUIRED IMPORTED_TARGET GLOBAL epoxy)
add_library(Trv::Epoxy ALIAS PkgConfig::TRV_Epoxy)
