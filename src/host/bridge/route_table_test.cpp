/*
 * Checks the bridge's pieces without a window or a main loop: the grant, the route table, the
 * service catalog, replies, held events, generated scripts and the reading of command names.
 * Dispatch runs a handler on the calling thread, so an answer given at once can be inspected as
 * soon as it returns. Handlers and senders are lambdas that record into locals.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "host/bridge/bridge_protocol.h"
#include "host/bridge/capability.h"
#include "host/bridge/event_hub.h"
#include "host/bridge/route_table.h"
#include "host/bridge/service_catalog.h"

namespace quillory {
namespace {

using nlohmann::json;

// The last answer a Reply sent. The count is needed because a default value looks like a failed
// answer: zero means none came, and two would mean a double answer.
struct Answered {
  bool ok = false;
  json value;
  ErrorCode code = ErrorCode::kFailed;
  int count = 0;
};

// The record is held by reference and must outlive the reply, whose destructor may still write to
// it. Taking plain json converts the ordered value, so comparisons do not depend on key order.
ReplyPtr recording(Answered& a) {
  return std::make_shared<Reply>([&a](bool ok, const json& v, ErrorCode code) {
    a.ok = ok;
    a.value = v;
    a.code = code;
    ++a.count;
  });
}

TEST(Capability, GrantsTheWindowsOperationsAndNothingElse) {
  for (const char* allowed : {"plugin:window|set_title", "plugin:dialog|open", "plugin:dialog|save",
                              "plugin:dialog|ask", "plugin:opener|open_url", "plugin:process|restart",
                              "plugin:updater|check", "plugin:event|listen", "plugin:app|version"})
    EXPECT_TRUE(is_allowed_by_capability(allowed)) << allowed;
  // Names must match exactly: the last one differs from a granted name only by a trailing space.
  for (const char* refused : {"plugin:window|set_size", "plugin:window|close", "plugin:cli|cli_matches",
                              "plugin:fs|read_file", "plugin:shell|execute", "plugin:window|set_title "})
    EXPECT_FALSE(is_allowed_by_capability(refused)) << refused;
}

TEST(RouteTable, RefusesOperationsOutsideTheCapabilityWithoutRunningThem) {
  RouteTable registry;
  bool ran = false;
  // Uses add directly, because add_service would throw for a name missing from the catalog. The
  // refusal must therefore come from the grant, not from a missing route.
  registry.add(Route{"plugin:window|set_size", ServiceHandler([&](const json&, const ReplyPtr& r) {
                       ran = true;
                       r->resolve();
                     }),
                     RouteThread::kMain, Capability::kWindowGrant});
  Answered a;
  registry.dispatch("plugin:window|set_size", json::object(), recording(a));
  EXPECT_FALSE(ran);
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, "Command plugin:window|set_size not allowed by ACL");
  EXPECT_EQ(a.code, ErrorCode::kNotAllowed);

  // This name is within the grant but has no route here, so it is not found rather than not
  // allowed.
  Answered b;
  registry.dispatch("plugin:window|title", json::object(), recording(b));
  EXPECT_EQ(b.value, "Command plugin:window|title not found");
  EXPECT_EQ(b.code, ErrorCode::kUnknownCommand);

  // Without the "plugin:" prefix, an ungranted name is reported as unknown, not as refused by the
  // ACL.
  Answered c;
  registry.dispatch("no_such_command", json::object(), recording(c));
  EXPECT_EQ(c.value, "Command no_such_command not found");
  EXPECT_EQ(c.code, ErrorCode::kUnknownCommand);
}

// The first exception is caught as an invalid argument; the second reaches the general catch and
// takes reject's default code, kFailed.
TEST(RouteTable, ServiceExceptionsBecomeRejections) {
  RouteTable registry;
  registry.add_service("plugin:event|listen", [](const json&, const ReplyPtr&) { throw std::invalid_argument("bad"); });
  registry.add_service("plugin:event|unlisten", [](const json&, const ReplyPtr&) { throw std::runtime_error("lost"); });
  Answered a;
  registry.dispatch("plugin:event|listen", json::object(), recording(a));
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, "bad");
  EXPECT_EQ(a.code, ErrorCode::kInvalidArgs);
  Answered b;
  registry.dispatch("plugin:event|unlisten", json::object(), recording(b));
  EXPECT_EQ(b.value, "lost");
  EXPECT_EQ(b.code, ErrorCode::kFailed);
}

TEST(RouteTable, AServiceIsRegisteredOnlyUnderACatalogNameAndGetsOnlyItsKeys) {
  RouteTable registry;
  EXPECT_THROW(registry.add_service("plugin:window|set_size", [](const json&, const ReplyPtr&) {}), std::logic_error);
  // Echoes its arguments, so the recorded answer shows exactly what passed the key filter. The
  // catalog lists only "path" for this operation, so "paths" must be dropped despite the similar
  // name.
  registry.add_service("plugin:files|watch", [](const json& args, const ReplyPtr& r) { r->resolve(args); });
  const std::pair<json, json> cases[] = {
      {{{"path", "/a.md"}, {"paths", {"/b.md"}}, {"extra", 1}}, {{"path", "/a.md"}}},
      {json::object(), json::object()},
      {json::array({1}), json::array({1})},  // not an object: the handler refuses it itself
  };
  for (const auto& [given, handed_on] : cases) {
    Answered a;
    registry.dispatch("plugin:files|watch", given, recording(a));
    EXPECT_EQ(a.value, handed_on) << given;
  }
}

TEST(ServiceCatalog, EveryServiceIsOneTheWindowIsGranted) {
  for (const ServiceSpec& spec : service_catalog()) {
    EXPECT_TRUE(is_allowed_by_capability(spec.name)) << spec.name;
    // Compares addresses, not names: find_service returns the first match, so a second entry of
    // the same name would get the first one's address and fail.
    EXPECT_EQ(find_service(spec.name), &spec) << spec.name << " is listed twice";
  }
}

// The count of one covers two things in the first case: the late rejection is ignored, and the
// destructor stays silent after an answer. In the second case the last owner goes away unanswered,
// so the destructor itself rejects.
TEST(Reply, AnswersOnceAndRejectsWhenDropped) {
  Answered a;
  {
    ReplyPtr r = recording(a);
    r->resolve(1);
    r->reject("late");
  }
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.count, 1);

  Answered b;
  { ReplyPtr r = recording(b); }
  EXPECT_FALSE(b.ok);
  EXPECT_EQ(b.count, 1);
}

TEST(EventHub, HoldsAnEventUntilSomeoneListensThenDeliversItOnce) {
  std::vector<std::string> scripts;
  EventHub hub([&](const std::string& s) { scripts.push_back(s); });
  hub.emit_when_listened("cli-open", "/tmp/a.md");
  EXPECT_TRUE(scripts.empty());
  // Listening for another event must not release the held one.
  hub.listen("other");
  EXPECT_TRUE(scripts.empty());
  hub.listen("cli-open");
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_NE(scripts[0].find("cli-open"), std::string::npos);
  // A repeated listen must not deliver the event again. The next emit goes out at once, as a
  // listener is already known, which brings the scripts to two.
  hub.listen("cli-open");
  EXPECT_EQ(scripts.size(), 1u);
  hub.emit_when_listened("cli-open", "/tmp/b.md");
  EXPECT_EQ(scripts.size(), 2u);
}

TEST(BridgeScripts, NoPayloadCanBreakOutOfItsStringLiteral) {
  const std::string hostile = "\"));alert(\"gotcha\");//</script>\u2028\\";
  const std::string script = event_script("cli-open", hostile);
  // The script is one call whose only string argument is a JSON literal:
  // every quote inside the payload is escaped, so the call stays intact.
  EXPECT_EQ(script.find("alert(\"gotcha\")"), std::string::npos);
  EXPECT_EQ(script.find("</script>"), std::string::npos);
  // These three bytes are U+2028 in UTF-8, so the script must carry it only in escaped form.
  EXPECT_EQ(script.find("\xE2\x80\xA8"), std::string::npos);
  EXPECT_EQ(js_string_literal("a\"b"), "\"a\\\"b\"");
  EXPECT_EQ(js_string_literal("<"), "\"\\u003c\"");
  // A lone 0xE9 starts a UTF-8 sequence that never continues; it becomes the replacement character
  // instead of an exception.
  EXPECT_EQ(js_string_literal("\xE9"), "\"\\ufffd\"");
}

// A "cmd" inside the arguments must not be taken for the command, even when it comes first. The
// name is also found in a text that breaks off after it, so the request need not be valid as a
// whole.
TEST(BridgeRequests, TheCommandNameIsReadFromTheTopLevelOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"id":1,"cmd":"parse_markdown","args":{"content":"# a"}})", "parse_markdown"},
      {R"({"id":1,"args":{"cmd":"nested","list":[{"cmd":"deeper"}]},"cmd":"read_file"})", "read_file"},
      {R"({"cmd":"write_file","args":)", "write_file"},  // the rest is never read
      {R"({"id":1,"args":{"cmd":"nested"}})", ""},
      {R"({"cmd":7})", ""},
      {R"({"cmd":{"name":"read_file"}})", ""},
      {R"([{"cmd":"read_file"}])", ""},
      {R"("cmd")", ""},
      {R"({"id":1,)", ""},
      {"", ""},
  };
  for (const auto& [request, name] : cases) EXPECT_EQ(request_command_name(request), name) << request;
}

}  // namespace
}  // namespace quillory
