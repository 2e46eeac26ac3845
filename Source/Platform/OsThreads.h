#pragma once

#include <cstdint>

namespace Orvik {
namespace OS {

/// The kernel's id of the calling thread (gettid), as log lines show it.
uint32_t GetCurrentThreadId();

/// Names the calling thread for the tools that list a process's threads; the kernel keeps the
/// first 15 bytes. A name that cannot be set changes nothing else.
void NameCurrentThread(const char* in_name);

} // namespace OS
} // namespace Orvik
