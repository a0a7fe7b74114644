// The bridge's contract as the interface takes it: the TypeScript module
// ui/platform/bridgeContract.generated.ts, written from the host's own
// tables (the command table, the service catalog, bridge_protocol.h and
// error_code.h). The interface takes its event names, DOM event names and
// error codes from the module, and the compiler checks the interface's
// list of calls against its commands and services with their argument
// keys. The program bridge_contract writes the module, or with --check
// fails when the committed one is not what the tables give (a test).
#pragma once

#include <string>

namespace quillory {

// The module's whole text.
std::string bridge_contract_typescript();

}  // namespace quillory
