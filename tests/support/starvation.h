#pragma once
#include <map>
#include <string>

namespace kvtest {

// How long this process was kept from running since the clock was made: the longest time any one
// of its threads was ready to run but waited for a core (the scheduler's own count; 0 where the
// system does not keep one). Wall-time limits in tests leave it out, so that a loaded machine
// stretches no step into a failure while a program that stalls by itself still shows. Given a
// pid, the same of that process (a child the test started).
class StarvationClock {
  public:
    explicit StarvationClock(int pid = 0);
    double WaitedMs() const;

  private:
    std::string tasks_;                   // the process's folder of threads under /proc
    std::map<std::string, double> start_; // each thread's wait so far, by thread id
};

// What the scheduler tells of the calling thread since it started.
struct ThreadTimes {
    double ranMs = 0;    // on a core
    double waitedMs = 0; // ready, waiting for a core
};
ThreadTimes ThisThreadTimes();

} // namespace kvtest
