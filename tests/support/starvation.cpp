/*
 * Measures how long threads wait for a core from the first two numbers of Linux's schedstat files,
 * in nanoseconds. A clock keeps each thread's wait at its making and later reports the largest
 * growth.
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
    if (!(in >> ranNs >> waitedNs)) return {};
    return {static_cast<double>(ranNs) / 1e6, static_cast<double>(waitedNs) / 1e6};
}

std::map<std::string, double> ThreadWaits() {
    std::map<std::string, double> waits;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec))
        waits[task.path().filename().string()] = Read(task.path().string() + "/schedstat").waitedMs;
    return waits;
}

} // namespace

StarvationClock::StarvationClock() : start_(ThreadWaits()) {}

double StarvationClock::WaitedMs() const {
    double longest = 0;
    for (const auto& [thread, waited] : ThreadWaits()) {
        const auto before = start_.find(thread);
        // A thread started after the clock has no entry in start_, so its whole wait counts; one
        // that has ended is no longer listed and drops out.
        longest = std::max(longest, waited - (before == start_.end() ? 0.0 : before->second));
    }
    return longest;
}

ThreadTimes ThisThreadTimes() {
    return Read("/proc/thread-self/schedstat");
}

} // namespace kvtest
