#include "host/bridge/off_main.h"

#include <glib.h>

#include <condition_variable>
#include <mutex>

#include "host/callback_guard.h"

namespace quillory {
namespace {

// More would let a few long searches crowd the machine; fewer would let
// one long render hold up a save.
constexpr int kWorkers = 4;

}  // namespace

struct WorkerPool::State {
  GThreadPool* pool = nullptr;
  std::mutex mutex;
  std::condition_variable finished;
  int unfinished = 0;  // kFinish work handed over and not yet done
};

namespace {

struct Job {
  std::function<void()> work;
  std::function<void()> done;
  AtExit at_exit;
  std::shared_ptr<WorkerPool::State> state;
};

gboolean on_main(gpointer data) noexcept {
  guarded("answering work done off the main thread", *static_cast<std::function<void()>*>(data));
  return G_SOURCE_REMOVE;
}

// An idle source, not g_main_context_invoke: with no loop running, that
// would run the task at once on the calling thread. Sources of one
// priority run in the order they were added.
void post_to_main(std::function<void()> task) {
  g_idle_add_full(G_PRIORITY_DEFAULT, on_main, new std::function<void()>(std::move(task)),
                  [](gpointer p) noexcept { delete static_cast<std::function<void()>*>(p); });
}

void on_job(gpointer data, gpointer) noexcept {
  const std::unique_ptr<Job> job(static_cast<Job*>(data));
  guarded("working off the main thread", job->work);
  if (job->at_exit == AtExit::kFinish) {
    const std::lock_guard lock(job->state->mutex);
    --job->state->unfinished;
    job->state->finished.notify_all();
  }
  guarded("handing work back to the main thread", [&] { post_to_main(std::move(job->done)); });
}

}  // namespace

WorkerPool::WorkerPool() : state_(std::make_shared<State>()) {
  state_->pool = g_thread_pool_new(on_job, nullptr, kWorkers, FALSE, nullptr);
}

WorkerPool::~WorkerPool() {
  {
    std::unique_lock lock(state_->mutex);
    state_->finished.wait(lock, [this] { return state_->unfinished == 0; });
  }
  // Abandoned work still running finishes on its own; work not yet started
  // is dropped.
  g_thread_pool_free(state_->pool, TRUE, FALSE);
}

void WorkerPool::run(std::function<void()> work, std::function<void()> done, AtExit at_exit) {
  auto job = std::make_unique<Job>(Job{std::move(work), std::move(done), at_exit, state_});
  if (at_exit == AtExit::kFinish) {
    const std::lock_guard lock(state_->mutex);
    ++state_->unfinished;
  }
  g_thread_pool_push(state_->pool, job.release(), nullptr);
}

void WorkerPool::to_main(std::function<void()> task) { post_to_main(std::move(task)); }

}  // namespace quillory
