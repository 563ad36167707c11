# Every dependency is a Debian package, used as installed (tools/packages.txt lists them).
find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(PROWL_BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(PROWL_EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(PROWL_STB REQUIRED IMPORTED_TARGET stb)

add_library(prowl_bullet INTERFACE)
target_link_libraries(prowl_bullet INTERFACE PkgConfig::PROWL_BULLET)
add_library(prowl_epoxy INTERFACE)
target_link_libraries(prowl_epoxy INTERFACE PkgConfig::PROWL_EPOXY)
add_library(prowl_stb INTERFACE)
target_link_libraries(prowl_stb INTERFACE PkgConfig::PROWL_STB)

find_path(PROWL_RECAST_INCLUDE Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
    find_library(PROWL_LIB_${lib} ${lib} REQUIRED)
endforeach()
add_library(prowl_recast INTERFACE)
target_include_directories(prowl_recast SYSTEM INTERFACE ${PROWL_RECAST_INCLUDE})
target_link_libraries(prowl_recast INTERFACE ${PROWL_LIB_DetourCrowd} ${PROWL_LIB_DetourTileCache}
    ${PROWL_LIB_Detour} ${PROWL_LIB_Recast})
