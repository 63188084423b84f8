# cmake -DSOURCE=<file> -DTARGET=<file> -P CopyIfMissing.cmake: copies only when TARGET does not exist.
if(NOT EXISTS "${TARGET}")
    file(COPY_FILE "${SOURCE}" "${TARGET}")
endif()
