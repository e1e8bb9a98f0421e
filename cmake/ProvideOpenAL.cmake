# Provides the imported target Trv::OpenAL from Debian's pkg-config file openal.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TRV_OpenAL REQUIRED IMPORTED_TARGET GLOBAL openal)
add_library(Trv::OpenAL ALIAS PkgConfig::TRV_OpenAL)
