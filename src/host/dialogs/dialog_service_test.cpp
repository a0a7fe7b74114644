/*
 * Checks the dialog service through its routes, without opening a native dialog. A call runs
 * through the RouteTable to the handler, on to a presenter that answers before it returns, and
 * comes back as an Answered with the outcome. The first tests preset the answers of FakePresenter
 * and then look at the options it was given. The later ones put ScriptedDialogPresenter in front
 * of the fake: it takes answers from a JSON file and passes on what the script does not cover.
 */
#include "host/dialogs/dialog_service.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/dialogs/scripted_dialog_presenter.h"
#include "host/services/service_test_support.h"

namespace quillory {
namespace {

using nlohmann::json;
using testing_support::Answered;
using testing_support::call;

// Answers every dialog at once with preset values and keeps what it was asked.
class FakePresenter : public DialogPresenter {
 public:
  // The preset answers. Left alone they act like a user who cancels: no files, no path, a no and
  // no choice.
  std::vector<std::string> files;
  std::optional<std::string> save_path;
  bool yes = false;
  std::optional<std::size_t> choice;
  // The options are copied, since the references passed in need not outlast the call. Open and
  // save share file_requests.
  std::vector<FileDialogOptions> file_requests;
  std::vector<MessageDialogOptions> message_requests;
  std::vector<ChoiceDialogOptions> choice_requests;

  void choose_files(const FileDialogOptions& o, std::function<void(std::vector<std::string>)> done) override {
    file_requests.push_back(o);
    done(files);
  }
  void choose_save_path(const FileDialogOptions& o, std::function<void(std::optional<std::string>)> done) override {
    file_requests.push_back(o);
    done(save_path);
  }
  void show_message(const MessageDialogOptions& o, std::function<void(bool)> done) override {
    message_requests.push_back(o);
    done(yes);
  }
  void ask_choice(const ChoiceDialogOptions& o, std::function<void(std::optional<std::size_t>)> done) override {
    choice_requests.push_back(o);
    done(choice);
  }
};

const json kDocumentFilter = {{"name", "Markdown & Text"}, {"extensions", {"md", "txt"}}};

// The handlers keep a reference to the presenter, so a test can change the presets between calls
// without registering again.
class DialogServiceTest : public ::testing::Test {
 protected:
  DialogServiceTest() { register_dialog_service(registry, presenter); }
  RouteTable registry;
  FakePresenter presenter;
};

TEST_F(DialogServiceTest, OpenPassesTheOptionsAndAnswersTheChosenPaths) {
  presenter.files = {"/a.md", "/b.md"};
  const Answered a =
      call(registry, "plugin:dialog|open", {{"multiple", true}, {"directory", false}, {"filters", {kDocumentFilter}}});
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.value, json({"/a.md", "/b.md"}));
  ASSERT_EQ(presenter.file_requests.size(), 1u);
  const FileDialogOptions& o = presenter.file_requests[0];
  EXPECT_TRUE(o.multiple);
  EXPECT_FALSE(o.directory);
  ASSERT_EQ(o.filters.size(), 1u);
  EXPECT_EQ(o.filters[0].name, "Markdown & Text");
  EXPECT_EQ(o.filters[0].extensions, (std::vector<std::string>{"md", "txt"}));
}

TEST_F(DialogServiceTest, OpenAnswersOnePathWithoutMultipleAndNullWhenCancelled) {
  presenter.files = {"/a.md"};
  // Without `multiple` the answer is a bare string, not an array of one.
  EXPECT_EQ(call(registry, "plugin:dialog|open").value, "/a.md");
  presenter.files = {};
  // Asks for several files on purpose: a cancel must answer null here too, not an empty array.
  const Answered cancelled = call(registry, "plugin:dialog|open", {{"multiple", true}});
  EXPECT_TRUE(cancelled.ok);
  EXPECT_TRUE(cancelled.value.is_null());
}

TEST_F(DialogServiceTest, SaveOffersTheDefaultPathAndAnswersThePathOrNull) {
  presenter.save_path = "/docs/Untitled.md";
  const Answered a =
      call(registry, "plugin:dialog|save", {{"filters", {kDocumentFilter}}, {"defaultPath", "/docs/Untitled.md"}});
  EXPECT_EQ(a.value, "/docs/Untitled.md");
  EXPECT_EQ(presenter.file_requests.at(0).default_path, "/docs/Untitled.md");
  EXPECT_EQ(presenter.file_requests.at(0).filters.size(), 1u);

  presenter.save_path.reset();
  const Answered cancelled = call(registry, "plugin:dialog|save");
  EXPECT_TRUE(cancelled.ok);
  EXPECT_TRUE(cancelled.value.is_null());
}

TEST_F(DialogServiceTest, AskIsAYesNoQuestionOfTheGivenKind) {
  presenter.yes = true;
  const Answered a =
      call(registry, "plugin:dialog|ask",
           {{"message", "Save before closing?"}, {"title", "Quillory - Unsaved Changes"}, {"kind", "warning"}});
  EXPECT_EQ(a.value, true);
  const MessageDialogOptions& o = presenter.message_requests.at(0);
  EXPECT_EQ(o.message, "Save before closing?");
  EXPECT_EQ(o.title, "Quillory - Unsaved Changes");
  // The call asks for a warning because info is the default and would hide a kind that was never
  // read.
  EXPECT_EQ(o.kind, MessageKind::warning);
  EXPECT_EQ(o.buttons, MessageButtons::yes_no);

  presenter.yes = false;
  EXPECT_EQ(call(registry, "plugin:dialog|ask", {{"message", "?"}}).value, false);
  EXPECT_EQ(call(registry, "plugin:dialog|confirm", {{"message", "?"}}).value, false);
  // confirm shares its handler code with ask, so the button set is what tells them apart; the last
  // request is the one from confirm.
  EXPECT_EQ(presenter.message_requests.back().buttons, MessageButtons::ok_cancel);
}

TEST_F(DialogServiceTest, ChooseShowsTheCallersButtonsAndAnswersTheChosenLabelOrNullWhenDismissed) {
  const json args = {{"message", "Save before closing?"},
                     {"title", "Quillory - Unsaved Changes"},
                     {"kind", "warning"},
                     {"buttons", {"Save", "Don't Save", "Cancel"}}};
  // Counts from zero, so 1 picks the second label, `Don't Save`.
  presenter.choice = 1;
  const Answered a = call(registry, "plugin:dialog|choose", args);
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.value, "Don't Save");
  const ChoiceDialogOptions& o = presenter.choice_requests.at(0);
  EXPECT_EQ(o.message, "Save before closing?");
  EXPECT_EQ(o.title, "Quillory - Unsaved Changes");
  EXPECT_EQ(o.kind, MessageKind::warning);
  EXPECT_EQ(o.buttons, (std::vector<std::string>{"Save", "Don't Save", "Cancel"}));

  presenter.choice.reset();
  const Answered dismissed = call(registry, "plugin:dialog|choose", args);
  EXPECT_TRUE(dismissed.ok);
  EXPECT_TRUE(dismissed.value.is_null());
}

TEST_F(DialogServiceTest, MessageShowsTheErrorKindWithAnOkButton) {
  const Answered a = call(registry, "plugin:dialog|message",
                          {{"message", "Unsupported file type."}, {"title", "Unsupported File"}, {"kind", "error"}});
  EXPECT_TRUE(a.ok);
  // The fake answers false here, and the page still gets null: the service does not pass the bool
  // on.
  EXPECT_TRUE(a.value.is_null());
  EXPECT_EQ(presenter.message_requests.at(0).kind, MessageKind::error);
  EXPECT_EQ(presenter.message_requests.at(0).buttons, MessageButtons::ok);
}

// One refused call: the route, its arguments and the exact error text expected.
struct BadCall {
  const char* command;
  json args;
  const char* error;
};

class DialogServiceBadCallTest : public DialogServiceTest, public ::testing::WithParamInterface<BadCall> {};

TEST_P(DialogServiceBadCallTest, IsRefusedWithoutShowingADialog) {
  const Answered a = call(registry, GetParam().command, GetParam().args);
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, GetParam().error);
  // The fake records a request as soon as it is asked, so three empty lists prove that the
  // arguments were refused before the presenter was reached.
  EXPECT_TRUE(presenter.file_requests.empty());
  EXPECT_TRUE(presenter.message_requests.empty());
  EXPECT_TRUE(presenter.choice_requests.empty());
}

// The rows cover missing keys, an unknown kind, an empty and a mixed button list, a wrong type and
// a filter without extensions. The last one names a command that is not registered, so its error
// does not come from a dialog handler.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogServiceBadCallTest,
    ::testing::Values(
        BadCall{"plugin:dialog|ask", json::object(), "command ask missing required key message"},
        BadCall{"plugin:dialog|message",
                {{"message", "x"}, {"kind", "fatal"}},
                "invalid args `kind` for command `message`: unknown variant `fatal`, expected info, warning or error"},
        BadCall{"plugin:dialog|choose", {{"message", "x"}}, "command choose missing required key buttons"},
        BadCall{"plugin:dialog|choose",
                {{"message", "x"}, {"buttons", json::array()}},
                "invalid args `buttons` for command `choose`: expected at least one button"},
        BadCall{"plugin:dialog|choose",
                {{"message", "x"}, {"buttons", {"Save", 1}}},
                "invalid args `buttons` for command `choose`: invalid type: number, expected a string"},
        BadCall{"plugin:dialog|open",
                {{"multiple", "yes"}},
                "invalid args `multiple` for command `open`: invalid type: string, expected a boolean"},
        BadCall{
            "plugin:dialog|save", {{"filters", {{{"name", "Text"}}}}}, "command save missing required key extensions"},
        BadCall{"plugin:dialog|pick_color", json::object(), "Command plugin:dialog|pick_color not allowed by ACL"}));

TEST(ExtensionPattern, MatchesTheExtensionInAnyCase) {
  EXPECT_EQ(extension_pattern("md"), "*.[mM][dD]");
  EXPECT_EQ(extension_pattern("mdtxt"), "*.[mM][dD][tT][xX][tT]");
  EXPECT_EQ(extension_pattern("mp4"), "*.[mM][pP]4");
}

// Gives a test its own folder for script and log. The process id in the name keeps test processes
// that run side by side apart. The fake stands behind the scripted presenter, and its records show
// whether a dialog got past the script.
class ScriptedDialogTest : public ::testing::Test {
 protected:
  ScriptedDialogTest() {
    dir = std::filesystem::temp_directory_path() / ("quillory-dialogs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  // Tests in one process share the folder name, so a leftover script or log would leak into the
  // next test.
  ~ScriptedDialogTest() override { std::filesystem::remove_all(dir); }

  // Replaces the whole file. The stream is a temporary, so the file is closed, and therefore
  // complete, by the end of the statement.
  void write_script(const json& entries) { std::ofstream(dir / "script.json") << entries.dump(); }

  std::filesystem::path dir;
  FakePresenter fallback;
};

// The script holds two ask answers around one for open. The asks take true and then false; the
// third finds none left and reaches the fake.
TEST_F(ScriptedDialogTest, AnswersEachKindFromItsOwnEntriesInOrderThenFallsBack) {
  write_script({{{"dialog", "ask"}, {"answer", true}},
                {{"dialog", "open"}, {"answer", {"/a.md", "/b.md"}}},
                {{"dialog", "ask"}, {"answer", false}}});
  ScriptedDialogPresenter scripted(dir / "script.json", dir / "log.jsonl", fallback);
  RouteTable registry;
  register_dialog_service(registry, scripted);

  EXPECT_EQ(call(registry, "plugin:dialog|ask", {{"message", "first"}}).value, true);
  EXPECT_EQ(call(registry, "plugin:dialog|open", {{"multiple", true}}).value, json({"/a.md", "/b.md"}));
  EXPECT_EQ(call(registry, "plugin:dialog|ask", {{"message", "second"}}).value, false);
  EXPECT_TRUE(fallback.message_requests.empty());

  fallback.yes = true;
  EXPECT_EQ(call(registry, "plugin:dialog|ask", {{"message", "third"}}).value, true);
  ASSERT_EQ(fallback.message_requests.size(), 1u);
  EXPECT_EQ(fallback.message_requests[0].message, "third");

  // Entries appended while running are picked up.
  write_script({{{"dialog", "ask"}, {"answer", true}},
                {{"dialog", "open"}, {"answer", {"/a.md", "/b.md"}}},
                {{"dialog", "ask"}, {"answer", false}},
                {{"dialog", "save"}, {"answer", nullptr}}});
  // The fake's own save answer would be null as well, so its empty request list below is what
  // proves that the appended entry was used.
  const Answered saved = call(registry, "plugin:dialog|save", {{"defaultPath", "/d/Untitled.md"}});
  EXPECT_TRUE(saved.ok);
  EXPECT_TRUE(saved.value.is_null());
  EXPECT_TRUE(fallback.file_requests.empty());

  // The scripted presenter is still alive here, so its lines must already have reached the file.
  std::ifstream log(dir / "log.jsonl");
  std::vector<json> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(json::parse(line));
  // Three asks, one open and one save: the ask that went on to the fake is logged too.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0]["dialog"], "ask");
  EXPECT_EQ(lines[0]["message"], "first");
  EXPECT_EQ(lines[0]["kind"], "info");
  EXPECT_EQ(lines[1]["multiple"], true);
  EXPECT_EQ(lines[4]["defaultPath"], "/d/Untitled.md");
}

TEST_F(ScriptedDialogTest, ChooseTakesAButtonLabelAndAnythingElseAsDismissed) {
  write_script({{{"dialog", "choose"}, {"answer", "Cancel"}},
                {{"dialog", "choose"}, {"answer", nullptr}},
                {{"dialog", "choose"}, {"answer", "No Such Button"}}});
  ScriptedDialogPresenter scripted(dir / "script.json", dir / "log.jsonl", fallback);
  RouteTable registry;
  register_dialog_service(registry, scripted);
  const json args = {{"message", "Changed"}, {"title", "T"}, {"buttons", {"Overwrite", "Cancel"}}};

  // `Cancel` is the second label, so the entry becomes index 1, which the service turns back into
  // the label.
  EXPECT_EQ(call(registry, "plugin:dialog|choose", args).value, "Cancel");
  EXPECT_TRUE(call(registry, "plugin:dialog|choose", args).value.is_null());
  // The third entry names no button of this dialog. That counts as dismissed and is not passed on
  // to the fake.
  EXPECT_TRUE(call(registry, "plugin:dialog|choose", args).value.is_null());
  // The script is used up now, so the preset 0 picks `Overwrite`. The single recorded request
  // shows that the first three calls never reached the fake.
  fallback.choice = 0;
  EXPECT_EQ(call(registry, "plugin:dialog|choose", args).value, "Overwrite");
  EXPECT_EQ(fallback.choice_requests.size(), 1u);

  std::ifstream log(dir / "log.jsonl");
  std::string first;
  std::getline(log, first);
  EXPECT_EQ(json::parse(first)["buttons"], json({"Overwrite", "Cancel"}));
  EXPECT_EQ(json::parse(first)["dialog"], "choose");
}

// A missing script file is no error: the presenter can still be built, and the first dialog goes
// straight to the fake. No log path is given either.
TEST_F(ScriptedDialogTest, WithoutAScriptFileEveryDialogIsShownForReal) {
  ScriptedDialogPresenter scripted(dir / "missing.json", std::nullopt, fallback);
  RouteTable registry;
  register_dialog_service(registry, scripted);
  fallback.files = {"/real.md"};
  EXPECT_EQ(call(registry, "plugin:dialog|open").value, "/real.md");
  EXPECT_EQ(fallback.file_requests.size(), 1u);
}

}  // namespace
}  // namespace quillory
