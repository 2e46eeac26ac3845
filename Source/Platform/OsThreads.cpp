/*
 * Gives the calling thread's kernel id and sets its name, cut to the bytes the kernel keeps.
 */
#include "Platform/OsThreads.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace Orvik {
namespace OS {

uint32_t GetCurrentThreadId()
{
    return static_cast<uint32_t>(gettid());
}

void NameCurrentThread(const char* in_name)
{
    const size_t KERNEL_NAME_BYTES = 15;
    // Cutting first keeps pthread_setname_np from refusing a longer name.
    const std::string name(in_name, std::min(std::strlen(in_name), KERNEL_NAME_BYTES));
    pthread_setname_np(pthread_self(), name.c_str());
}

} // namespace OS
} // namespace Orvik
