# Every library comes from the system (Debian packages, see scripts/install-deps).
# A missing one stops the configure step with the package that provides it.

function(dun_require found package what)
    if(NOT ${found})
        message(FATAL_ERROR "Missing ${what}: install the Debian package '${package}' (scripts/install-deps does it).")
    endif()
endfunction()

find_package(PkgConfig)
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
endif()
