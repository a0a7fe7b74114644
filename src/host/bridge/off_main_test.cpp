/*
 * Drives a real WorkerPool and run_off_main from the test's own thread, which plays the main
 * thread by iterating the default main context. The wait helper blocks until a source is ready, so
 * an answer that never came would hang a test rather than fail it. The lambdas write to locals by
 * reference, so those locals must outlive the work and its answer.
 */
#include "host/bridge/off_main.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace quillory {
namespace {

// Runs the main loop until `done` holds.
template <class Done>
void iterate_until(Done done) {
  while (!done()) g_main_context_iteration(nullptr, TRUE);
}

TEST(WorkerPool, RunsTheWorkOffTheMainThreadAndAnswersOnIt) {
  const std::thread::id main_thread = std::this_thread::get_id();
  std::thread::id worked_on;
  std::thread::id answered_on;
  bool answered = false;
  WorkerPool pool;
  // Needs no lock around worked_on: it is read only after the answer, which is posted once the
  // work has returned.
  pool.run([&] { worked_on = std::this_thread::get_id(); },
           [&] {
             answered_on = std::this_thread::get_id();
             answered = true;
           },
           AtExit::kFinish);
  iterate_until([&] { return answered; });
  EXPECT_NE(worked_on, main_thread);
  EXPECT_EQ(answered_on, main_thread);
}

TEST(WorkerPool, AnswersEvenWhenTheWorkThrows) {
  bool answered = false;
  WorkerPool pool;
  pool.run([] { throw std::runtime_error("lost"); }, [&] { answered = true; }, AtExit::kFinish);
  iterate_until([&] { return answered; });
  EXPECT_TRUE(answered);
}

// The worker posts three steps, and on_job posts the answer only after the work returns, so four
// sources of equal priority run in that order.
TEST(WorkerPool, ProgressArrivesInOrderAndBeforeTheAnswer) {
  std::vector<std::string> seen;
  WorkerPool pool;
  pool.run(
      [&] {
        for (const char* step : {"started", "progress", "finished"})
          pool.to_main([&seen, step] { seen.emplace_back(step); });
      },
      [&] { seen.emplace_back("answer"); }, AtExit::kAbandon);
  iterate_until([&] { return seen.size() == 4; });
  EXPECT_EQ(seen, (std::vector<std::string>{"started", "progress", "finished", "answer"}));
}

TEST(WorkerPool, LeavingWaitsForWorkThatMustFinish) {
  std::atomic<bool> finished = false;
  {
    WorkerPool pool;
    pool.run(
        [&] {
          // Makes it likely that the pool's destructor is already waiting when the flag is set.
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          finished = true;
        },
        [] {}, AtExit::kFinish);
  }
  EXPECT_TRUE(finished);
  // The answer of work done while leaving is not for anyone.
  while (g_main_context_iteration(nullptr, FALSE)) {}
}

// run_off_main catches the exception itself, so its text replaces the initial "the work was not
// done" error.
TEST(RunOffMain, AnExceptionBecomesTheResultsError) {
  std::optional<Result<int>> outcome;
  WorkerPool pool;
  run_off_main<int>(
      pool, []() -> Result<int> { throw std::runtime_error("no disk"); },
      [&](Result<int> r) { outcome = std::move(r); }, AtExit::kFinish);
  iterate_until([&] { return outcome.has_value(); });
  ASSERT_FALSE(outcome->ok());
  EXPECT_EQ(outcome->error(), "no disk");
}

}  // namespace
}  // namespace quillory
