// Work that runs beside the input wait: one function on a thread of its own, for
// long reads whose result the screen can take later (a line count). When it ends,
// the wait for input wakes, so the program can take the result at once.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace con {

class BackgroundWork {
 public:
  BackgroundWork() = default;
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;
  ~BackgroundWork() { Stop(); }

  // Runs work(stop) beside the caller; work looks at stop now and then and ends when
  // it is set. Any work still running is stopped first.
  void Start(std::function<void(const std::atomic<bool>& stop)> work);
  bool Running() const { return thread_.joinable() && !finished_; }
  bool Finished() const { return finished_; }
  // Until the work has ended (at once when none runs).
  void Wait();
  // Asks the work to stop and waits for it.
  void Stop();

 private:
  std::thread thread_;
  std::atomic<bool> stop_{false}, finished_{false};
};

// Work tells of its progress: the input wait wakes as when work ends.
void PostWorkNews();
// Some work ended (or told of progress) since the last call: for the screen that
// takes its result.
bool TakeWorkFinished();
// The same for the input wait, which returns once for each end.
bool TakeWorkWake();

}  // namespace con
