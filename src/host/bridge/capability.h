// The permissions of the main window: which host service operations the
// page may call. Anything else is refused before it reaches a service.
#pragma once

#include <string_view>

namespace quillory {

// True when the page may call the service operation `command`
// ("plugin:<service>|<operation>").
bool is_allowed_by_capability(std::string_view command);

}  // namespace quillory
