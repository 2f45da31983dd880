#pragma once

// The processors this thread may run on (taskset, a cgroup's cpuset), fewer than the machine
// has when it was given fewer; 0 when the system cannot say.
unsigned UsableCores();
