#pragma once

#include <exception>
#include <functional>

// Where a worker thread hands a failure it cannot throw to anyone: its owner decides how the failure
// reaches the main thread (the program's loop takes it from the pending worker exception).
using FailureReporter = std::function<void(std::exception_ptr)>;
