# Every outside package the build uses, found once, each under one name. The areas link these
# targets; none of them looks a package up itself (docs/conventions.md, "Packages").
#
# Packages with a CMake config or find module use it; the rest come through pkg-config, whose
# targets are PkgConfig::<Name> below. libzip goes through pkg-config because its CMake package
# insists on the command-line zip tools being installed.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

find_package(fmt REQUIRED)                 # fmt::fmt
find_package(nlohmann_json REQUIRED)       # nlohmann_json::nlohmann_json
find_package(SQLite3 REQUIRED)             # SQLite::SQLite3
find_package(OpenSSL REQUIRED)             # OpenSSL::Crypto
find_package(ZLIB REQUIRED)                # ZLIB::ZLIB
find_package(PNG REQUIRED)                 # PNG::PNG
find_package(JPEG REQUIRED)                # JPEG::JPEG
find_package(CURL REQUIRED)                # CURL::libcurl
find_package(pugixml REQUIRED)             # pugixml::pugixml
find_package(SDL2 REQUIRED)                # SDL2::SDL2
find_package(box2d REQUIRED)               # box2d::box2d

pkg_check_modules(LibZip REQUIRED IMPORTED_TARGET libzip)       # PkgConfig::LibZip
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)    # PkgConfig::PCRE2
pkg_check_modules(FreeXL REQUIRED IMPORTED_TARGET freexl)       # PkgConfig::FreeXL
pkg_check_modules(SndFile REQUIRED IMPORTED_TARGET sndfile)     # PkgConfig::SndFile
pkg_check_modules(SDL2Image REQUIRED IMPORTED_TARGET SDL2_image) # PkgConfig::SDL2Image
pkg_check_modules(OpenAL REQUIRED IMPORTED_TARGET openal)       # PkgConfig::OpenAL

find_package(GTest REQUIRED)               # GTest::gtest, GTest::gmock
if(ALDER_BENCH)
  find_package(benchmark REQUIRED)         # benchmark::benchmark_main
endif()
