// The services every page has: events (listen, unlisten, emit), the
// application's identity, and whether it may reach the network
// (remote_content.h).
#pragma once

#include "host/bridge/route_table.h"

namespace quillory {

class WebviewHost;

void register_core_services(RouteTable& services, WebviewHost& host);

}  // namespace quillory
