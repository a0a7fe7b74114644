// The services every page has: events (listen, unlisten, emit) and the
// application's identity.
#pragma once

#include "host/bridge/route_table.h"

namespace quillory {

class WebviewHost;

void register_core_services(RouteTable& services, WebviewHost& host);

}  // namespace quillory
