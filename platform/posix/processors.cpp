// The processors this process may use on Linux: the CPUs of its affinity
// mask, no more than its control groups' CPU quota allows.

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/platform_processors.h"
#include "platform/posix/cpu_quota.h"

namespace zp {
namespace {

// A mountinfo path with its octal escapes (\040 for a space) decoded.
std::string unescaped(const std::string& field) {
    std::string out;
    for (std::size_t k = 0; k < field.size(); ++k) {
        if (field[k] == '\\' && k + 3 < field.size()) {
            const std::string digits = field.substr(k + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                out += static_cast<char>(std::stoi(digits, nullptr, 8));
                k += 3;
                continue;
            }
        }
        out += field[k];
    }
    return out;
}

struct cgroup_mount {
    std::string root, point;  // the mounted folder of the group tree, and where it is mounted
};

bool has_item(const std::string& list, const std::string& item) {
    std::istringstream items(list);
    for (std::string one; std::getline(items, one, ',');)
        if (one == item) return true;
    return false;
}

// The mount of the v2 tree (`version2`) or of the v1 tree with the cpu controller.
bool find_mount(const std::string& root, bool version2, cgroup_mount& mount) {
    std::ifstream mountinfo(root + "/proc/self/mountinfo");
    for (std::string line; std::getline(mountinfo, line);) {
        std::istringstream fields(line);
        std::vector<std::string> before;
        std::string field;
        while (fields >> field && field != "-") before.push_back(field);
        std::string type, source, options;
        if (before.size() < 5 || !(fields >> type >> source >> options)) continue;
        if (version2 ? type != "cgroup2" : type != "cgroup" || !has_item(options, "cpu")) continue;
        mount = cgroup_mount{unescaped(before[3]), unescaped(before[4])};
        return true;
    }
    return false;
}

// The process's group in the v2 tree or the v1 cpu tree, from /proc/self/cgroup.
bool find_group(const std::string& root, bool version2, std::string& group) {
    std::ifstream cgroups(root + "/proc/self/cgroup");
    for (std::string line; std::getline(cgroups, line);) {
        const std::size_t first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        if (version2 ? controllers.empty() : has_item(controllers, "cpu")) {
            group = line.substr(second + 1);
            return true;
        }
    }
    return false;
}

// Processors for a quota over a period; 0 for none.
int processors_of(double quota, double period) {
    if (quota <= 0 || period <= 0) return 0;
    return std::max(1, static_cast<int>(std::ceil(quota / period)));
}

int folder_quota(const std::string& folder, bool version2) {
    if (version2) {
        std::ifstream max(folder + "/cpu.max");
        std::string quota;
        double period = 0;
        if (!(max >> quota >> period) || quota == "max") return 0;
        return processors_of(std::atof(quota.c_str()), period);
    }
    std::ifstream quota_file(folder + "/cpu.cfs_quota_us"), period_file(folder + "/cpu.cfs_period_us");
    double quota = 0, period = 0;
    if (!(quota_file >> quota) || !(period_file >> period)) return 0;
    return processors_of(quota, period);
}

// The least quota of the group and its parents in one tree; 0 for none.
int tree_quota(const std::string& root, bool version2) {
    cgroup_mount mount;
    std::string group;
    if (!find_mount(root, version2, mount) || !find_group(root, version2, group)) return 0;
    // Inside a container the mount's root is the container's own group.
    if (mount.root != "/" && group.starts_with(mount.root)) group.erase(0, mount.root.size());
    int least = 0;
    for (;;) {
        const int quota = folder_quota(root + mount.point + group, version2);
        if (quota > 0) least = least == 0 ? quota : std::min(least, quota);
        const std::size_t slash = group.find_last_of('/');
        if (group.empty() || slash == std::string::npos) break;
        group.erase(slash);
    }
    return least;
}

}  // namespace

int cgroup_processor_quota(const std::string& root) {
    const int version2 = tree_quota(root, true), version1 = tree_quota(root, false);
    if (version2 == 0 || version1 == 0) return std::max(version2, version1);
    return std::min(version2, version1);
}

int usable_processor_count() {
    int count = 0;
    // A mask too small for the kernel's CPUs fails with EINVAL: try a bigger one.
    for (int size = 1024; size <= 1 << 20 && count == 0; size *= 2) {
        cpu_set_t* set = CPU_ALLOC(size);
        if (set == nullptr) break;
        const std::size_t bytes = CPU_ALLOC_SIZE(size);
        const bool read = sched_getaffinity(0, bytes, set) == 0;
        if (read) count = CPU_COUNT_S(bytes, set);
        CPU_FREE(set);
        if (!read && errno != EINVAL) break;
    }
    if (count <= 0) count = 1;
    const int quota = cgroup_processor_quota("");
    return quota > 0 ? std::min(count, quota) : count;
}

}  // namespace zp
