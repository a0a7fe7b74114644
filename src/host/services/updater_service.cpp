/*
 * Lets the page look for an update and install it in two separate calls, with the slow work done
 * off the main thread. A check stores what it found under a numeric handle and sends the page that
 * number with the details; the install call trades the number for the stored update, so the page
 * never supplies the update data itself. Progress goes out as events, while the reply is settled
 * only at the end. The event hub and the off-main runner are held by reference and must outlive
 * this work.
 */
#include "host/services/updater_service.h"

#include <glib.h>

#include <map>
#include <memory>

#include "host/bridge/bridge_protocol.h"
#include "update_settings.h"

namespace quillory {
namespace {

using nlohmann::json;
using updater::DownloadEvent;
using updater::Update;

// Handles of the updates checks found, by id. Main thread only.
struct Handles {
  std::map<long long, Update> updates;
  // Only ever counts up, so a used number cannot come to mean a different update.
  long long next_id = 1;
};

// Absent dates and notes are sent as explicit nulls, so the object has the same keys for each
// update.
json info_of(long long id, const Update& update) {
  return {{"rid", id},
          {"version", update.version},
          {"currentVersion", update.current_version},
          {"date", update.date ? json(*update.date) : json(nullptr)},
          {"notes", update.notes ? json(*update.notes) : json(nullptr)},
          {"rawJson", update.raw_json}};
}

json payload_of(const DownloadEvent& event) {
  switch (event.kind) {
    case DownloadEvent::Kind::kStarted:
      return {{"event", "Started"},
              {"data", {{"contentLength", event.content_length ? json(*event.content_length) : json(nullptr)}}}};
    case DownloadEvent::Kind::kProgress:
      return {{"event", "Progress"}, {"data", {{"chunkLength", event.chunk_length}}}};
    case DownloadEvent::Kind::kFinished:
      // Finished carries no data, so it shares the return after the switch.
      break;
  }
  return {{"event", "Finished"}};
}

}  // namespace

updater::UpdaterConfig updater_service_config(std::string current_version, bool automation) {
  updater::UpdaterConfig config = updater::default_config(std::move(current_version));
  // The environment can change the endpoint and key only in automation mode; otherwise the
  // variables are not even read.
  if (automation) {
    if (const char* endpoint = g_getenv("QUILLORY_TEST_UPDATE_ENDPOINT")) config.endpoints = {endpoint};
    if (const char* key = g_getenv("QUILLORY_TEST_UPDATE_PUBKEY")) config.public_key = key;
  }
  return config;
}

void register_updater_service(RouteTable& routes, EventHub& events, OffMain& off_main,
                              updater::UpdaterConfig config_value) {
  // Shared by the check and install handlers, and kept alive by a pending completion as well.
  auto handles = std::make_shared<Handles>();
  auto config = std::make_shared<const updater::UpdaterConfig>(std::move(config_value));

  routes.add_service("plugin:updater|check", [handles, config, &off_main](const json&, const ReplyPtr& reply) {
    // The worker function gets only the constant config; the handle map is left to the completion,
    // because it belongs to the main thread.
    run_off_main<std::optional<Update>>(
        off_main, [config] { return updater::check(*config); },
        [handles, reply](Result<std::optional<Update>> found) {
          if (!found) return reply->reject(found.error());
          // Finding nothing newer is a successful answer of null, not an error.
          if (!found.value()) return reply->resolve(nullptr);
          const long long id = handles->next_id++;
          // Has to come before the next line, which moves the update away.
          reply->resolve(info_of(id, *found.value()));
          handles->updates.emplace(id, std::move(*std::move(found).value()));
        },
        AtExit::kAbandon);
  });

  routes.add_service("plugin:updater|download_and_install", [handles, config, &events, &off_main](
                                                                const json& args, const ReplyPtr& reply) {
    // A missing argument object or key becomes null and ends in the same refusal as an unknown
    // number: "No update found for the handle null".
    const json rid = args.is_object() ? args.value("rid", json()) : json();
    auto it = rid.is_number_integer() ? handles->updates.find(rid.get<long long>()) : handles->updates.end();
    if (it == handles->updates.end()) return reply->reject("No update found for the handle " + rid.dump());
    // One download per handle: a second request needs a new check.
    auto update = std::make_shared<const Update>(std::move(it->second));
    // Erased before the download starts, so a failed download uses up the handle too.
    handles->updates.erase(it);
    run_off_main<updater::Done>(
        off_main,
        [config, update, &events, &off_main] {
          updater::RealCommandRunner runner;
          return updater::download_and_install(
              *config, *update,
              [&events, &off_main](const DownloadEvent& event) {
                // Events are emitted on the main thread. The payload is built here and captured by
                // value, because `event` is only a reference passed to this callback.
                off_main.to_main(
                    [&events, payload = payload_of(event)] { events.emit(host_event::kUpdateDownload, payload); });
              },
              runner);
        },
        [reply](Result<updater::Done> done) {
          if (!done) return reply->reject(done.error());
          reply->resolve(nullptr);
        },
        AtExit::kAbandon);
  });

  routes.add_service("plugin:updater|contact_url",
                     [](const json&, const ReplyPtr& reply) { reply->resolve(std::string(updater::kContactUrl)); });
}

}  // namespace quillory
