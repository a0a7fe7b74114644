// Work that would stall the window (a command over a long document, reading
// a picture, an update download) runs on a worker thread, and its outcome
// is handed back on the main thread, where GTK and the page live. Every
// piece of work off the main thread goes through an OffMain; tests hand the
// host one that runs the work where they choose.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "result.h"

namespace quillory {

// Whether leaving the program waits for a piece of work. A command that
// writes a file must finish; an update download is simply dropped.
enum class AtExit { kFinish, kAbandon };

class OffMain {
 public:
  virtual ~OffMain() = default;
  // Runs `work` on a worker thread, then `done` on the main thread, even
  // when `work` threw. What either throws is logged and goes no further.
  virtual void run(std::function<void()> work, std::function<void()> done, AtExit at_exit) = 0;
  // Runs `task` on the main thread after what was handed there before it
  // (progress reported while the work goes on). Any thread may call it.
  virtual void to_main(std::function<void()> task) = 0;
};

// A pool of worker threads answering through the default main context.
// Going away, it waits for the kFinish work that was handed to it.
class WorkerPool : public OffMain {
 public:
  WorkerPool();
  ~WorkerPool() override;
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void run(std::function<void()> work, std::function<void()> done, AtExit at_exit) override;
  void to_main(std::function<void()> task) override;

  // Shared with the work handed over, which may outlive the pool.
  struct State;

 private:
  std::shared_ptr<State> state_;
};

// Runs `work` off the main thread and hands its result to `done` on it. An
// exception thrown by `work` becomes the result's error.
template <class T>
void run_off_main(OffMain& off_main, std::function<Result<T>()> work, std::function<void(Result<T>)> done,
                  AtExit at_exit) {
  auto outcome = std::make_shared<Result<T>>(Error{"the work was not done"});
  off_main.run(
      [work = std::move(work), outcome] {
        try {
          *outcome = work();
        } catch (const std::exception& e) {
          *outcome = Error{e.what()};
        }
      },
      [done = std::move(done), outcome] { done(std::move(*outcome)); }, at_exit);
}

}  // namespace quillory
