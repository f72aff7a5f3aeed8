/*
 * Takes scheduler counts from the schedstat files under /proc, in nanoseconds, and hands them on
 * in milliseconds. The clock snapshots the waits of the threads at construction, and a query lists
 * the threads afresh and compares the two by thread id.
 */
#include "support/starvation.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace kvtest {

namespace {

ThreadTimes Read(const std::string& schedstat) {
    std::ifstream in(schedstat);
    uint64_t ranNs = 0, waitedNs = 0;
    // A thread may end between the listing and this read; it then counts as zero.
    if (!(in >> ranNs >> waitedNs)) return {};
    return {static_cast<double>(ranNs) / 1e6, static_cast<double>(waitedNs) / 1e6};
}

std::map<std::string, double> ThreadWaits(const std::string& tasks) {
    std::map<std::string, double> waits;
    std::error_code ec;
    // With ec, a folder that cannot be opened gives an empty map instead of an exception.
    for (const auto& task : std::filesystem::directory_iterator(tasks, ec))
        waits[task.path().filename().string()] = Read(task.path().string() + "/schedstat").waitedMs;
    return waits;
}

} // namespace

StarvationClock::StarvationClock(int pid)
    : tasks_("/proc/" + (pid > 0 ? std::to_string(pid) : std::string("self")) + "/task"),
      start_(ThreadWaits(tasks_)) {}

double StarvationClock::WaitedMs() const {
    double longest = 0;
    for (const auto& [thread, waited] : ThreadWaits(tasks_)) {
        const auto before = start_.find(thread);
        // A thread begun after the snapshot counts its whole wait. Waits are not summed: one going
        // from 5 to 12 ms and a new one at 9 ms give 9.
        longest = std::max(longest, waited - (before == start_.end() ? 0.0 : before->second));
    }
    return longest;
}

ThreadTimes ThisThreadTimes() {
    return Read("/proc/thread-self/schedstat");
}

} // namespace kvtest
