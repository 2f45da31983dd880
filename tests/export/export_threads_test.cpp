// How many threads an export formats on when the process may run on fewer processors than the
// machine has (taskset, a container's cpuset).
#include <gtest/gtest.h>
#include <sched.h>

#include "export/recording_export.h"

namespace {

// Lets the calling thread run on the first `count` processors it may run on now, for as long
// as this lives; false from Narrowed() when it has fewer.
class NarrowedAffinity {
public:
    explicit NarrowedAffinity(int count) {
        CPU_ZERO(&saved);
        if (sched_getaffinity(0, sizeof(saved), &saved) != 0 || CPU_COUNT(&saved) < count) return;
        cpu_set_t fewer = saved;
        for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &fewer) && ++kept > count) CPU_CLR(cpu, &fewer);
        }
        narrowed = sched_setaffinity(0, sizeof(fewer), &fewer) == 0;
    }
    ~NarrowedAffinity() {
        if (narrowed) sched_setaffinity(0, sizeof(saved), &saved);
    }
    NarrowedAffinity(const NarrowedAffinity&) = delete;
    NarrowedAffinity& operator=(const NarrowedAffinity&) = delete;
    bool Narrowed() const { return narrowed; }

private:
    cpu_set_t saved;
    bool narrowed = false;
};

struct AffinityCase {
    int processors;
    int workers;
};

void PrintTo(const AffinityCase& affinity, std::ostream* out) { *out << affinity.processors << " processors"; }

class ExportThreadsOnFewerProcessors : public testing::TestWithParam<AffinityCase> {};

TEST_P(ExportThreadsOnFewerProcessors, OneWorkerPerFurtherProcessorItMayRunOn) {
    const NarrowedAffinity affinity(GetParam().processors);
    if (!affinity.Narrowed()) GTEST_SKIP() << "the test may run on fewer processors than that";
    EXPECT_EQ(ExportThreads::DefaultWorkers(), GetParam().workers);
    EXPECT_EQ(ExportThreads().workers, GetParam().workers);
}

// Up to eight workers however many there are.
INSTANTIATE_TEST_SUITE_P(Processors, ExportThreadsOnFewerProcessors,
                         testing::Values(AffinityCase{1, 0}, AffinityCase{2, 1}, AffinityCase{3, 2},
                                         AffinityCase{10, 8}),
                         [](const testing::TestParamInfo<AffinityCase>& param) {
                             return std::to_string(param.param.processors);
                         });

}  // namespace
