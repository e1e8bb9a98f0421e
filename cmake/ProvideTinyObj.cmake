# Provides the imported target Trv::TinyObj from Debian's pkg-config file tinyobjloader.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TRV_TinyObj REQUIRED IMPORTED_TARGET GLOBAL tinyobjloader)
add_library(Trv::TinyObj ALIAS PkgConfig::TRV_TinyObj)
