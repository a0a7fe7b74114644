// The services every page has: events (listen, unlisten, emit) and the
// application's identity.
#pragma once

#include "host/services.h"

namespace quillory {

class WebviewHost;

void register_core_services(ServiceRegistry& services, WebviewHost& host);

}  // namespace quillory
