#include "engine/usable_cores.h"

#include <sched.h>

#include <thread>

unsigned UsableCores() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    // A machine of more processors than the set holds refuses it; all of them is then the answer.
    if (sched_getaffinity(0, sizeof(cpus), &cpus) != 0) return std::thread::hardware_concurrency();
    return static_cast<unsigned>(CPU_COUNT(&cpus));
}
