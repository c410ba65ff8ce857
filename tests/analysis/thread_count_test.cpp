// The default thread count follows the processors this process may use: its
// affinity mask, and on Linux its control groups' CPU quota.

#include <gtest/gtest.h>

#include "analysis/parallel_work.h"
#include "analysis/platform_processors.h"

#ifdef _WIN32
#include <windows.h>

#include <bit>
#else
#include <sched.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/posix/cpu_quota.h"
#endif

namespace zp {
namespace {

// Checks that a positive request for threads is kept and that 0 becomes the number of processors
// the process may use. On Windows that number is compared with the bits of the affinity mask.
// Elsewhere one test narrows the real mask and restores it at the end, and another writes small
// folder trees and has cgroup_processor_quota read them in place of the system's files. A quota of
// 0 means that there is no limit, so it must not be taken for the smaller number.
TEST(ThreadCount, ARequestIsKeptAndTheDefaultIsTheUsableProcessors) {
    EXPECT_EQ(thread_count(3), 3);
    EXPECT_EQ(thread_count(0), usable_processor_count());
    EXPECT_GE(usable_processor_count(), 1);
#ifdef _WIN32
    DWORD_PTR process_mask = 0, system_mask = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask));
    // The mask has one bit for each processor: binary 1011 would give 3.
    EXPECT_EQ(usable_processor_count(), std::popcount(static_cast<unsigned long long>(process_mask)));
#endif
}

#ifndef _WIN32

// The process narrowed to the first `count` CPUs of its mask, as `taskset -c` does.
TEST(ThreadCount, TheDefaultFollowsTheAffinityMask) {
    // Kept unchanged through the test: it is both the source of the narrowed masks and what is put
    // back at the end.
    cpu_set_t whole;
    ASSERT_EQ(sched_getaffinity(0, sizeof whole, &whole), 0);
    const int quota = cgroup_processor_quota("");
    for (int count : {1, 2}) {
        // With fewer CPUs than count the narrowed mask could not reach count, and the expectation
        // below would not hold.
        if (CPU_COUNT(&whole) < count) continue;
        cpu_set_t narrowed;
        CPU_ZERO(&narrowed);
        // The mask may have gaps, so CPUs are taken by ascending number until count are found:
        // from 2, 5 and 7 a count of 2 takes 2 and 5.
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
            if (CPU_ISSET(cpu, &whole)) CPU_SET(cpu, &narrowed), ++taken;
        ASSERT_EQ(sched_setaffinity(0, sizeof narrowed, &narrowed), 0);
        // A control group may allow less than the mask. With count 2, a quota of 1 gives 1, while
        // a quota of 0 or 4 leaves 2.
        const int expected = quota > 0 && quota < count ? quota : count;
        // The mask changes between rounds, so the count has to be read afresh; a value remembered
        // from the first round would fail the second.
        EXPECT_EQ(usable_processor_count(), expected) << count << " CPUs";
        EXPECT_EQ(thread_count(0), expected) << count << " CPUs";
    }
    // Later tests in the same process would otherwise run with the narrowed mask.
    ASSERT_EQ(sched_setaffinity(0, sizeof whole, &whole), 0);
}

// A folder standing in for / with the files that tell the control groups.
int quota_of(const std::map<std::string, std::string>& files) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "zarnetplus-cgroup-test";
    // Files left by an interrupted run would mix with this case's. When files is empty the folder
    // is not created again, so the quota is read from a root that does not exist.
    std::filesystem::remove_all(root);
    for (const auto& [name, content] : files) {
        // The names must be relative: joining an absolute path would replace root and write
        // outside the test folder.
        const std::filesystem::path path = root / name;
        std::filesystem::create_directories(path.parent_path());
        // The unnamed stream closes at the end of the statement, so the content is written out
        // before the quota is read.
        std::ofstream(path) << content;
    }
    const int quota = cgroup_processor_quota(root.string());
    std::filesystem::remove_all(root);
    return quota;
}

// The fourth field is the group at the root of the mount and the fifth is the mount point. The
// container case puts /docker/c1 in the fourth, so that group's files lie directly in the mount
// point.
const std::string version2_mount = "30 23 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw\n";
// The options at the end name the controllers; cpu must be among them for the mount to give a
// quota, as the case with cpuacct alone shows.
const std::string version1_mount = "33 32 0:30 / /sys/fs/cgroup/cpu,cpuacct rw,relatime - cgroup cgroup rw,cpu,cpuacct\n";

TEST(ThreadCount, TheControlGroupQuotaInProcessors) {
    // The expected number is quota over period, rounded up: 150000 over 100000 gives 2, and 20000
    // over 100000 gives 1. Where several groups on the path or both versions set a limit, the
    // least counts: 4 for the child and 3 for its parent give 3.
    struct quota_case {
        const char* what;
        std::map<std::string, std::string> files;
        int processors;
    } cases[] = {
        {"nothing to read", {}, 0},
        {"v2, no limit", {{"proc/self/mountinfo", version2_mount}, {"proc/self/cgroup", "0::/a\n"},
                          {"sys/fs/cgroup/a/cpu.max", "max 100000\n"}}, 0},
        {"v2, 1.5 CPUs round up", {{"proc/self/mountinfo", version2_mount}, {"proc/self/cgroup", "0::/a\n"},
                                  {"sys/fs/cgroup/a/cpu.max", "150000 100000\n"}}, 2},
        {"v2, a parent's quota is less", {{"proc/self/mountinfo", version2_mount}, {"proc/self/cgroup", "0::/a/b\n"},
                                         {"sys/fs/cgroup/a/b/cpu.max", "400000 100000\n"},
                                         {"sys/fs/cgroup/a/cpu.max", "300000 100000\n"}}, 3},
        {"v2, a quota under one CPU is one", {{"proc/self/mountinfo", version2_mount}, {"proc/self/cgroup", "0::/\n"},
                                             {"sys/fs/cgroup/cpu.max", "20000 100000\n"}}, 1},
        {"v2 in a container: the mount's root is the group",
         {{"proc/self/mountinfo", "30 23 0:26 /docker/c1 /sys/fs/cgroup ro - cgroup2 cgroup2 rw\n"},
          {"proc/self/cgroup", "0::/docker/c1\n"}, {"sys/fs/cgroup/cpu.max", "200000 100000\n"}}, 2},
        {"v2 mounted under a name with a space",
         {{"proc/self/mountinfo", "30 23 0:26 / /cg\\040two rw - cgroup2 cgroup2 rw\n"},
          {"proc/self/cgroup", "0::/\n"}, {"cg two/cpu.max", "500000 100000\n"}}, 5},
        {"v1, quota over period", {{"proc/self/mountinfo", version1_mount}, {"proc/self/cgroup", "4:cpu,cpuacct:/g\n"},
                                  {"sys/fs/cgroup/cpu,cpuacct/g/cpu.cfs_quota_us", "250000\n"},
                                  {"sys/fs/cgroup/cpu,cpuacct/g/cpu.cfs_period_us", "100000\n"}}, 3},
        {"v1, no quota", {{"proc/self/mountinfo", version1_mount}, {"proc/self/cgroup", "4:cpu,cpuacct:/g\n"},
                         {"sys/fs/cgroup/cpu,cpuacct/g/cpu.cfs_quota_us", "-1\n"},
                         {"sys/fs/cgroup/cpu,cpuacct/g/cpu.cfs_period_us", "100000\n"}}, 0},
        {"v1 cpuacct alone holds no quota",
         {{"proc/self/mountinfo", "34 32 0:31 / /sys/fs/cgroup/cpuacct rw - cgroup cgroup rw,cpuacct\n"},
          {"proc/self/cgroup", "2:cpuacct:/\n"}, {"sys/fs/cgroup/cpuacct/cpu.cfs_quota_us", "100000\n"},
          {"sys/fs/cgroup/cpuacct/cpu.cfs_period_us", "100000\n"}}, 0},
        {"v1 and v2 both: the lesser", {{"proc/self/mountinfo", version2_mount + version1_mount},
                                       {"proc/self/cgroup", "4:cpu,cpuacct:/g\n0::/a\n"},
                                       {"sys/fs/cgroup/a/cpu.max", "600000 100000\n"},
                                       {"sys/fs/cgroup/cpu,cpuacct/g/cpu.cfs_quota_us", "400000\n"},
                                       {"sys/fs/cgroup/cpu,cpuacct/g/cpu.cfs_period_us", "100000\n"}}, 4},
        {"garbage", {{"proc/self/mountinfo", "x\n- -\n"}, {"proc/self/cgroup", "::\n0\n"}}, 0},
    };
    for (const quota_case& c : cases) EXPECT_EQ(quota_of(c.files), c.processors) << c.what;
}

#endif

}  // namespace
}  // namespace zp
