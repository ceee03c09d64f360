/*
 * Passes pictures from one caller thread to PNG-writing workers through a fixed set of slots.
 * pngQueueBuffer marks a free slot as filling, pngQueueWrite puts its index in the ring, and a
 * worker takes it, writes the file and frees the slot. One mutex guards the slot states, the ring
 * and the first error, while pixels are filled and compressed outside it. pngQueueStart must come
 * first, and each pngQueueWrite needs its own pngQueueBuffer before it.
 */
#include "platform/png_queue.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/png_writer.h"

namespace {

// A slot goes through these in order and back to free. The state decides who may touch its pixels:
// the caller while filling, one worker while writing.
enum class SlotState { free, filling, queued, writing };

struct Slot {
  std::vector<std::uint8_t> pixels;
  std::string path;  // reserved at start, so assigning a name allocates nothing
  SlotState state = SlotState::free;
};

struct PngQueueState {
  int width = 0;
  int height = 0;
  std::vector<Slot> slots;  // one more than there are workers: one fills while all write
  std::vector<int> queued;  // ring of slot indices waiting for a worker
  std::size_t queueHead = 0;
  std::size_t queueCount = 0;
  int filling = -1;  // the slot pngQueueBuffer gave out
  bool quit = false;
  std::string error;  // the first failure
  std::mutex mutex;
  std::condition_variable work;   // a slot was queued, or quit
  std::condition_variable freed;  // a slot became free
  std::vector<std::thread> workers;
  bool exitHookSet = false;
};

PngQueueState queue;

void runWorker() {
  auto& s = queue;
  PngWriter writer;
  std::unique_lock lock(s.mutex);
  for (;;) {
    s.work.wait(lock, [&] { return s.quit || s.queueCount > 0; });
    if (s.queueCount == 0) return;  // quit, and nothing left to write
    const int index = s.queued[s.queueHead];
    s.queueHead = (s.queueHead + 1) % s.queued.size();
    --s.queueCount;
    Slot& slot = s.slots[static_cast<std::size_t>(index)];
    slot.state = SlotState::writing;
    lock.unlock();
    // Written without the lock, so the caller and the other workers can go on; the writing state
    // keeps the slot from being given out.
    const bool written = pngWrite(writer, slot.path.c_str(), slot.pixels.data(), s.width, s.height);
    lock.lock();
    if (!written && s.error.empty()) s.error = slot.path + ": " + writer.error;
    slot.state = SlotState::free;
    s.freed.notify_one();
  }
}

void stopWorkers(bool dropQueued) {
  auto& s = queue;
  {
    std::lock_guard lock(s.mutex);
    s.quit = true;
    // Emptying the ring lets workers leave after the file in hand; otherwise they drain it first.
    if (dropQueued) s.queueCount = 0;
  }
  s.work.notify_all();
  for (std::thread& worker : s.workers) worker.join();
  s.workers.clear();
}

void stopAtExit() { stopWorkers(true); }

}  // namespace

void pngQueueStart(int width, int height, int workers, std::size_t longestPath) {
  auto& s = queue;
  pngQueueReset();
  s.width = width;
  s.height = height;
  s.slots.resize(static_cast<std::size_t>(workers) + 1);
  for (Slot& slot : s.slots) {
    slot.pixels.resize(static_cast<std::size_t>(width) * height * 3);
    slot.path.reserve(longestPath);
  }
  // A slot is queued at most once at a time, so a ring as long as the slot list can't overflow.
  s.queued.assign(s.slots.size(), -1);
  // A hook registered after the global queue is constructed runs before its destructor, where a
  // still joinable thread would end the process.
  if (!s.exitHookSet) s.exitHookSet = std::atexit(stopAtExit) == 0;
  for (int i = 0; i < workers; ++i) s.workers.emplace_back(runWorker);
}

std::uint8_t* pngQueueBuffer() {
  auto& s = queue;
  std::unique_lock lock(s.mutex);
  for (;;) {
    for (std::size_t i = 0; i < s.slots.size(); ++i) {
      if (s.slots[i].state != SlotState::free) continue;
      s.slots[i].state = SlotState::filling;
      s.filling = static_cast<int>(i);
      return s.slots[i].pixels.data();
    }
    s.freed.wait(lock);
  }
}

void pngQueueWrite(const char* path) {
  auto& s = queue;
  {
    std::lock_guard lock(s.mutex);
    Slot& slot = s.slots[static_cast<std::size_t>(s.filling)];
    slot.path.assign(path);
    slot.state = SlotState::queued;
    // With 4 slots, head 3 and 2 queued, the index goes to (3 + 2) % 4 = 1.
    s.queued[(s.queueHead + s.queueCount) % s.queued.size()] = s.filling;
    ++s.queueCount;
    s.filling = -1;
  }
  s.work.notify_one();
}

bool pngQueueFinish(std::string& error) {
  stopWorkers(false);
  std::lock_guard lock(queue.mutex);
  error = queue.error;
  return error.empty();
}

bool pngQueueFailed(std::string& error) {
  std::lock_guard lock(queue.mutex);
  error = queue.error;
  return !error.empty();
}

void pngQueueReset() {
  auto& s = queue;
  stopWorkers(true);
  std::lock_guard lock(s.mutex);
  s.slots.clear();
  s.queued.clear();
  s.queueHead = s.queueCount = 0;
  s.filling = -1;
  // Cleared only after the join; new workers that found it set would leave on an empty ring.
  s.quit = false;
  s.error.clear();
}
