// The updater as a host service the page reaches as "plugin:updater|...":
// `check` answers the newer release (with a handle id) or null;
// `download_and_install` takes that handle id and reports the download as
// events named kUpdateDownloadEvent; `contact_url` answers the maker's
// contact page. The blocking work runs on a thread of its own; answers and
// events are delivered on the GTK main thread.
#pragma once

#include <string>
#include <string_view>

#include "host/event_hub.h"
#include "host/services.h"
#include "updater/updater.h"

namespace quillory {

inline constexpr std::string_view kUpdateDownloadEvent = "quillory://update-download";

// The built-in configuration. Under automation (end-to-end tests) the
// environment's QUILLORY_TEST_UPDATE_ENDPOINT and QUILLORY_TEST_UPDATE_PUBKEY
// replace the endpoint and key, so a test can serve its own signed
// releases; they are ignored otherwise.
updater::UpdaterConfig updater_service_config(std::string current_version, bool automation);

// `services` and `events` must outlive the main loop.
void register_updater_service(ServiceRegistry& services, EventHub& events, updater::UpdaterConfig config);

}  // namespace quillory
