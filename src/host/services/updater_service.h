// The updater as a host service the page reaches as "plugin:updater|...":
// `check` answers the newer release (with a handle id) or null;
// `download_and_install` takes that handle id and reports the download as
// host_event::kUpdateDownload events; `contact_url` answers the maker's
// contact page. The blocking work runs off the main thread; answers and
// events are delivered on the GTK main thread. The host owns this service:
// the updater itself knows nothing of the page.
#pragma once

#include <string>
#include <string_view>

#include "host/bridge/event_hub.h"
#include "host/bridge/off_main.h"
#include "host/bridge/route_table.h"
#include "updater/updater.h"

namespace quillory {

// The built-in configuration. Under automation (end-to-end tests) the
// environment's QUILLORY_TEST_UPDATE_ENDPOINT and QUILLORY_TEST_UPDATE_PUBKEY
// replace the endpoint and key, so a test can serve its own signed
// releases; they are ignored otherwise.
updater::UpdaterConfig updater_service_config(std::string current_version, bool automation);

// `routes`, `events` and `off_main` must outlive the main loop. A download
// still running when the program leaves is dropped, not waited for.
void register_updater_service(RouteTable& routes, EventHub& events, OffMain& off_main, updater::UpdaterConfig config);

}  // namespace quillory
