/*
 * Checks how BridgeRouter routes, answers and settles page requests, and which routes a RouteTable
 * accepts. The fixture fills a real table with the backend commands and a few stub services, and
 * gives the router a queue in place of a worker, so that jobs run on the test's own thread when it
 * chooses. A request goes in as text; a main-thread route can settle inside the call, a worker
 * route only once the queue is drained. Counting the settlements shows whether a promise was
 * answered exactly once.
 */
#include "host/bridge/bridge_router.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <stdexcept>

namespace quillory {
namespace {

using nlohmann::json;

const AppHandle kApp{"app.quillory"};

// Work off the main thread waits until the test runs it; while it runs,
// `on_worker` is set, so a route can tell where it was run.
class QueuedOffMain : public OffMain {
 public:
  void run(std::function<void()> work, std::function<void()> done, AtExit at_exit) override {
    // Nothing runs yet, which lets a test look at the queued job and its at_exit before draining.
    jobs.push_back({std::move(work), std::move(done), at_exit});
  }
  void to_main(std::function<void()> task) override {
    jobs.push_back({[] {}, std::move(task), AtExit::kAbandon});
  }
  // Runs jobs in the order they were queued, including those added while it is running, until none
  // are left.
  void drain() {
    while (!jobs.empty()) {
      // The job leaves the queue before it runs, so work that queues another job cannot disturb
      // it.
      Job job = std::move(jobs.front());
      jobs.pop_front();
      on_worker = true;
      // A throw from the work is swallowed and done still runs; the test of a throwing worker
      // route relies on this to see the call settled.
      try {
        job.work();
      } catch (...) {}
      // Cleared before done, which stands for the main-thread half of the job.
      on_worker = false;
      job.done();
    }
  }
  struct Job {
    std::function<void()> work;
    std::function<void()> done;
    AtExit at_exit;
  };
  std::deque<Job> jobs;
  bool on_worker = false;
};

struct Settled {
  bool ok = false;
  std::string text;
  ErrorCode code = ErrorCode::kFailed;
  // Raised by each callback rather than set, so a second settlement shows up as 2.
  int count = 0;
};

class BridgeRouterTest : public ::testing::Test {
 protected:
  // Each stub service stands for one way of treating a reply: answering at once, throwing, keeping
  // it, dropping it, or answering more than once.
  BridgeRouterTest() {
    add_backend_commands(routes_, kApp);
    routes_.add_service("plugin:app|name", [](const json&, const ReplyPtr& r) { r->resolve("Quillory"); });
    // This operation is missing from the capability list, so the handler must not be reached; the
    // flag reveals it if it is.
    routes_.add(Route{"plugin:window|set_size", ServiceHandler([this](const json&, const ReplyPtr& r) {
                        ran_refused_ = true;
                        r->resolve();
                      }),
                      RouteThread::kMain, Capability::kWindowGrant});
    routes_.add_service("plugin:process|exit",
                        [](const json&, const ReplyPtr&) { throw std::runtime_error("cannot leave now"); });
    routes_.add_service("plugin:process|restart", [](const json&, const ReplyPtr&) { throw std::bad_alloc(); });
    // Keeping the reply leaves the call open until the test answers it.
    routes_.add_service("plugin:dialog|ask", [this](const json&, const ReplyPtr& r) { held_ = r; });
    // Returning without keeping or answering the reply drops it, which must still settle the call.
    routes_.add_service("plugin:dialog|message", [](const json&, const ReplyPtr&) {});
    // Only the first of these three outcomes may reach the page; the rejection and the exception
    // come too late.
    routes_.add_service("plugin:dialog|confirm", [](const json& args, const ReplyPtr& r) {
      r->resolve(args);
      r->reject("late");
      throw std::runtime_error("after the answer");
    });
  }

  // Answers `request`; the answer as the page's promise would see it, and
  // whether it came only once the work off the main thread ran.
  std::pair<Settled, bool> answer(std::string request) {
    // The callback writes to this local by reference, so the call must settle before the function
    // returns. A request whose service keeps the reply, such as plugin:dialog|ask, does not belong
    // here.
    Settled settled;
    router_.answer(std::move(request), [&settled](const EncodedAnswer& answer) {
      settled.ok = answer.ok;
      settled.text = answer.text;
      settled.code = answer.code;
      ++settled.count;
    });
    // Taken before draining: a call settled on the main thread already has a count of 1, and one
    // that is merely unanswered has no job queued.
    const bool waited = settled.count == 0 && !off_main_.jobs.empty();
    off_main_.drain();
    return {settled, waited};
  }

  RouteTable routes_;
  QueuedOffMain off_main_;
  // Declared after the table and the queue because it holds references to both, which must be
  // built first and destroyed last.
  BridgeRouter router_{routes_, off_main_};
  bool ran_refused_ = false;
  ReplyPtr held_;
};

struct RouteCase {
  const char* request;
  bool ok;
  const char* text;
  // Where the call is settled. Unknown, refused and malformed requests count as kMain, since no
  // worker job is queued for them.
  RouteThread thread;
  ErrorCode code = ErrorCode::kFailed;  // of a failure
};

class Routing : public BridgeRouterTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(Routing, AnswersEachRequestOnceOnItsRoutesThread) {
  const RouteCase& c = GetParam();
  const auto [settled, waited] = answer(c.request);
  EXPECT_EQ(settled.count, 1);
  EXPECT_EQ(settled.ok, c.ok);
  EXPECT_EQ(settled.text, c.text);
  if (!c.ok) {
    EXPECT_EQ(settled.code, c.code);
  }
  // Main-thread cases must settle inside the call, worker cases only through the queue.
  EXPECT_EQ(waited, c.thread == RouteThread::kWorker);
  EXPECT_FALSE(ran_refused_);
}

// The name alone picks the thread, which explains the malformed cases that expect a worker. A
// request cut off after "path": has already given open_file, so it is queued and fails only when
// decoded in full. With two "cmd" keys the name reader stops at open_file, so the call goes to
// that worker route and plugin:process|exit is not run. A "cmd" nested in "args", or one holding
// 7, gives no name and is rejected on the main thread.
INSTANTIATE_TEST_SUITE_P(
    Requests, Routing,
    ::testing::Values(
        // Backend commands are decoded and run on a worker.
        RouteCase{R"({"id":1,"cmd":"parse_markdown","args":{"content":"*a*"}})", true, R"("<p><em>a</em></p>\n")",
                  RouteThread::kWorker},
        RouteCase{R"({"id":1,"cmd":"open_file","args":{}})", false, "command open_file missing required key path",
                  RouteThread::kWorker, ErrorCode::kInvalidArgs},
        RouteCase{R"({"id":1,"cmd":"search_workspace"})", false, "command search_workspace missing required key paths",
                  RouteThread::kWorker, ErrorCode::kInvalidArgs},
        // Services run on the main thread.
        RouteCase{R"({"id":1,"cmd":"plugin:app|name"})", true, R"("Quillory")", RouteThread::kMain},
        RouteCase{R"({"id":1,"cmd":"plugin:dialog|confirm","args":{"message":[1],"a":2}})", true, R"({"message":[1]})",
                  RouteThread::kMain},
        // Names nothing answers, and operations outside the window's grant.
        RouteCase{R"({"id":1,"cmd":"Open_file","args":{"path":"x"}})", false, "Command Open_file not found",
                  RouteThread::kMain, ErrorCode::kUnknownCommand},
        RouteCase{R"({"id":1,"cmd":"plugin:tray|new"})", false, "Command plugin:tray|new not found", RouteThread::kMain,
                  ErrorCode::kUnknownCommand},
        RouteCase{R"({"id":1,"cmd":"plugin:window|set_size"})", false,
                  "Command plugin:window|set_size not allowed by ACL", RouteThread::kMain, ErrorCode::kNotAllowed},
        RouteCase{R"({"id":1,"cmd":"plugin:fs|read_file"})", false, "Command plugin:fs|read_file not allowed by ACL",
                  RouteThread::kMain, ErrorCode::kNotAllowed},
        // Malformed requests.
        RouteCase{"not json", false, "malformed bridge request", RouteThread::kMain, ErrorCode::kMalformedRequest},
        RouteCase{"", false, "malformed bridge request", RouteThread::kMain, ErrorCode::kMalformedRequest},
        RouteCase{R"({"id":1,"cmd":7})", false, "malformed bridge request", RouteThread::kMain,
                  ErrorCode::kMalformedRequest},
        RouteCase{R"({"id":1,"args":{"cmd":"open_file"}})", false, "malformed bridge request", RouteThread::kMain,
                  ErrorCode::kMalformedRequest},
        RouteCase{R"([{"cmd":"open_file"}])", false, "malformed bridge request", RouteThread::kMain,
                  ErrorCode::kMalformedRequest},
        // The name is read from the head; the worker checks the whole request.
        RouteCase{R"({"id":1,"cmd":"open_file","args":{"path":)", false, "malformed bridge request",
                  RouteThread::kWorker, ErrorCode::kMalformedRequest},
        RouteCase{R"({"id":1,"cmd":"open_file","cmd":"plugin:process|exit"})", false, "malformed bridge request",
                  RouteThread::kWorker, ErrorCode::kMalformedRequest},
        // A service that throws, or runs out of memory, fails its call only.
        RouteCase{R"({"id":1,"cmd":"plugin:process|exit"})", false, "cannot leave now", RouteThread::kMain},
        RouteCase{R"({"id":1,"cmd":"plugin:process|restart"})", false,
                  "Not enough memory to answer plugin:process|restart", RouteThread::kMain, ErrorCode::kOutOfMemory},
        // A service that lets its reply go unanswered still settles the call.
        RouteCase{R"({"id":1,"cmd":"plugin:dialog|message"})", false, "the host dropped the call without an answer",
                  RouteThread::kMain, ErrorCode::kDroppedCall}));

TEST_F(BridgeRouterTest, BackendCommandsRunOnTheWorkerAndMustFinishBeforeExit) {
  bool ran_on_worker = false;
  // Takes the place of the read_dir the fixture registered, so the "[]" expected below can come
  // only from this stub.
  routes_.add(Route{"read_dir", RequestAnswerer([&](std::string_view) {
                      ran_on_worker = off_main_.on_worker;
                      return EncodedAnswer{true, "[]"};
                    }),
                    RouteThread::kWorker, Capability::kBackendCommand});
  Settled settled;
  router_.answer(R"({"id":1,"cmd":"read_dir","args":{"path":"/"}})", [&](const EncodedAnswer& a) {
    settled = {a.ok, a.text, a.code, settled.count + 1};
  });
  // Fatal on failure, because front() on an empty queue is undefined.
  ASSERT_EQ(off_main_.jobs.size(), 1u);
  EXPECT_EQ(off_main_.jobs.front().at_exit, AtExit::kFinish);
  EXPECT_EQ(settled.count, 0);
  off_main_.drain();
  EXPECT_TRUE(ran_on_worker);
  EXPECT_EQ(settled.text, "[]");
}

TEST_F(BridgeRouterTest, AServiceMayAnswerLaterAndOnlyOnce) {
  Settled settled;
  router_.answer(R"({"id":1,"cmd":"plugin:dialog|ask"})", [&](const EncodedAnswer& a) {
    settled = {a.ok, a.text, a.code, settled.count + 1};
  });
  EXPECT_EQ(settled.count, 0);
  // Fatal on failure, because the next lines call through the pointer.
  ASSERT_TRUE(held_);
  held_->resolve(true);
  held_->reject("twice");
  // Letting go of an unanswered reply settles its call as dropped, so this checks that an answered
  // one adds no second settlement.
  held_.reset();
  EXPECT_EQ(settled.count, 1);
  EXPECT_TRUE(settled.ok);
  EXPECT_EQ(settled.text, "true");
}

// The router fills the answer with the dropped-call error before queueing the work. The throw
// means that text is not overwritten, and done then settles the call with it, so the page does not
// see "lost".
TEST_F(BridgeRouterTest, AWorkerRouteThatThrowsStillSettlesTheCall) {
  routes_.add(Route{"read_dir",
                    RequestAnswerer([](std::string_view) -> EncodedAnswer { throw std::runtime_error("lost"); }),
                    RouteThread::kWorker, Capability::kBackendCommand});
  const auto [settled, waited] = answer(R"({"id":1,"cmd":"read_dir"})");
  EXPECT_TRUE(waited);
  EXPECT_EQ(settled.count, 1);
  EXPECT_FALSE(settled.ok);
  EXPECT_EQ(settled.text, "the host dropped the call without an answer");
}

// A ServiceHandler takes parsed arguments and a reply and belongs on the main thread; a
// RequestAnswerer takes the request's text and belongs on a worker. The router uses std::get to
// fetch a RequestAnswerer from any worker route, so a wrong pairing has to be refused when it is
// added.
TEST(RouteTable, RefusesAHandlerOnAThreadItDoesNotSuit) {
  RouteTable table;
  EXPECT_THROW(table.add(Route{"x", ServiceHandler([](const json&, const ReplyPtr&) {}), RouteThread::kWorker,
                               Capability::kWindowGrant}),
               std::logic_error);
  EXPECT_THROW(table.add(Route{"y", RequestAnswerer([](std::string_view) { return EncodedAnswer{}; }),
                               RouteThread::kMain, Capability::kBackendCommand}),
               std::logic_error);
}

TEST(RouteTable, HoldsEveryBackendCommandAsAWorkerRoute) {
  RouteTable table;
  add_backend_commands(table, kApp);
  // Walks the command list itself, so a command added there is checked without touching this test.
  for (std::string_view name : backend_command_names()) {
    const auto resolved = table.resolve(name);
    // Fatal on failure, because std::get below throws when the name did not resolve to a route.
    ASSERT_TRUE(std::holds_alternative<const Route*>(resolved)) << name;
    const Route* route = std::get<const Route*>(resolved);
    EXPECT_EQ(route->thread, RouteThread::kWorker) << name;
    EXPECT_EQ(route->capability, Capability::kBackendCommand) << name;
  }
}

}  // namespace
}  // namespace quillory
