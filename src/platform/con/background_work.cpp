/*
 * Runs one function on its own thread and announces its end or progress through two flags, one for
 * the screen and one for the input wait, so that taking one does not clear the other.
 */
#include "platform/con/background_work.h"

#include "platform/con/term_session.h"

namespace con {

namespace {

std::atomic<bool> g_finished{false}, g_wake{false};

}  // namespace

void BackgroundWork::Start(std::function<void(const std::atomic<bool>& stop)> work) {
  // The old thread must be joined first: assigning to a std::thread that is still joinable ends
  // the program.
  Stop();
  stop_ = false;
  finished_ = false;
  thread_ = std::thread([this, work = std::move(work)] {
    work(stop_);
    finished_ = true;
    PostWorkNews();
  });
}

void BackgroundWork::Wait() {
  if (thread_.joinable()) thread_.join();
}

void BackgroundWork::Stop() {
  stop_ = true;
  Wait();
}

void PostWorkNews() {
  g_finished = true;
  g_wake = true;
  term::WakeWaits();
}

bool TakeWorkFinished() { return g_finished.exchange(false); }
bool TakeWorkWake() { return g_wake.exchange(false); }

}  // namespace con
