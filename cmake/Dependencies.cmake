# Every library comes from the system (Debian packages, see scripts/install-deps).
# A missing one stops the configure step with the package that provides it.

function(dun_require found package what)
    if(NOT ${found})
        message(FATAL_ERROR "Missing ${what}: install the Debian package '${package}' (scripts/install-deps does it).")
    endif()
endfunction()

find_package(PkgConfig)
find_package(Threads REQUIRED)
dun_require(PkgConfig_FOUND pkg-config "pkg-config")

find_package(fmt QUIET)
dun_require(fmt_FOUND libfmt-dev "the fmt formatting library")

if(DUN_BUILD_TESTS)
    find_package(GTest QUIET)
    dun_require(GTest_FOUND "libgtest-dev libgmock-dev" "GoogleTest")
endif()
if(DUN_BUILD_BENCH)
    find_package(benchmark QUIET)
    dun_require(benchmark_FOUND libbenchmark-dev "Google Benchmark")
    # Boost.Graph's A* is the yardstick of the path-search benchmark; its headers are all it needs.
    find_package(Boost CONFIG QUIET)
    dun_require(Boost_FOUND libboost-graph-dev "Boost.Graph")
    find_path(BOOST_GRAPH_INCLUDE_DIR boost/graph/astar_search.hpp HINTS ${Boost_INCLUDE_DIRS})
    dun_require(BOOST_GRAPH_INCLUDE_DIR libboost-graph-dev "Boost.Graph")
endif()

find_package(SDL2 CONFIG QUIET)
dun_require(SDL2_FOUND libsdl2-dev "SDL2")

set(OpenGL_GL_PREFERENCE LEGACY)
find_package(OpenGL QUIET COMPONENTS OpenGL)
dun_require(OPENGL_FOUND "libgl1-mesa-dev" "OpenGL")
dun_require(OPENGL_GLU_FOUND "libglu1-mesa-dev" "GLU")

find_package(GLEW QUIET)
dun_require(GLEW_FOUND libglew-dev "GLEW")

find_package(Freetype QUIET)
dun_require(FREETYPE_FOUND libfreetype-dev "FreeType")

# Debian's CMake package of libzip names command-line tools that live in another package; pkg-config does not.
pkg_check_modules(LIBZIP QUIET IMPORTED_TARGET libzip)
dun_require(LIBZIP_FOUND libzip-dev "libzip")

find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb)
dun_require(STB_INCLUDE_DIR libstb-dev "stb_image")
add_library(dun_stb INTERFACE)
target_include_directories(dun_stb INTERFACE ${STB_INCLUDE_DIR})

pkg_check_modules(MPG123 QUIET IMPORTED_TARGET libmpg123)
dun_require(MPG123_FOUND libmpg123-dev "libmpg123")

find_package(OpenAL QUIET)
dun_require(OPENAL_FOUND libopenal-dev "OpenAL Soft")
add_library(dun_openal INTERFACE)
target_include_directories(dun_openal INTERFACE ${OPENAL_INCLUDE_DIR})
target_link_libraries(dun_openal INTERFACE ${OPENAL_LIBRARY})

find_package(OpenSSL QUIET)
dun_require(OPENSSL_FOUND libssl-dev "OpenSSL (MD5 for the map checksum)")

# Build-time asset tools only.
pkg_check_modules(CAIRO QUIET IMPORTED_TARGET cairo)
dun_require(CAIRO_FOUND libcairo2-dev "cairo")
pkg_check_modules(LAME QUIET IMPORTED_TARGET lame)
if(NOT LAME_FOUND)
    find_library(LAME_LIBRARY mp3lame)
    find_path(LAME_INCLUDE_DIR lame/lame.h)
    dun_require(LAME_LIBRARY libmp3lame-dev "LAME (MP3 encoding)")
    add_library(PkgConfig::LAME INTERFACE IMPORTED)
    target_include_directories(PkgConfig::LAME INTERFACE ${LAME_INCLUDE_DIR})
    target_link_libraries(PkgConfig::LAME INTERFACE ${LAME_LIBRARY})
endif()

# The map packer reads maps drawn in Tiled: XML through tinyxml2, layer data inflated by zlib.
pkg_check_modules(TINYXML2 QUIET IMPORTED_TARGET tinyxml2)
dun_require(TINYXML2_FOUND libtinyxml2-dev "tinyxml2")
# Its validation report for editors is JSON.
find_package(nlohmann_json 3 QUIET)
dun_require(nlohmann_json_FOUND nlohmann-json3-dev "nlohmann/json")
find_package(ZLIB QUIET)
dun_require(ZLIB_FOUND zlib1g-dev "zlib")
