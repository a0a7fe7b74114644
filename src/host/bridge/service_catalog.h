// The host services the page may call ("plugin:<service>|<operation>"), each
// with the keys of the arguments its handler reads. The route table
// registers a service only under a name listed here and hands its handler
// only these keys, so the list is what the host answers; the interface's
// own list of calls is checked against it (bridge_contract.h).
#pragma once

#include <string_view>
#include <vector>

namespace quillory {

struct ServiceSpec {
  std::string_view name;
  std::vector<std::string_view> keys;
};

// In the order of the services' folders; names are unique.
const std::vector<ServiceSpec>& service_catalog();

// The entry of `name`, or null when the catalog has none.
const ServiceSpec* find_service(std::string_view name);

}  // namespace quillory
