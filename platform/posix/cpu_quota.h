// The CPU quota of the process's control groups (v2 `cpu.max`, v1
// `cpu.cfs_quota_us` over `cpu.cfs_period_us`), in processors rounded up:
// the least quota of the group and its parents up to the mount point, found
// through /proc/self/mountinfo and /proc/self/cgroup.
#pragma once

#include <string>

namespace zp {

// The quota as a count of processors, or 0 when no group limits the process
// (or nothing can be read). `root` is prefixed to every path read: "" for the
// running system, a folder standing in for it in tests.
int cgroup_processor_quota(const std::string& root);

}  // namespace zp
