#pragma once

namespace bench {

// CPU time, user and system, that every thread of this process has used so far, in seconds.
double processCpuSeconds();

} // namespace bench
