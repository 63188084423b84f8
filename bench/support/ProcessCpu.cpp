/*
 * Sums the user and system CPU time that getrusage reports for the whole process, turning the
 * microsecond parts into fractional seconds.
 */
#include "support/ProcessCpu.h"

#include <sys/resource.h>

namespace bench {

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

} // namespace bench
