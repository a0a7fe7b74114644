// bridge_contract FILE: writes the bridge's contract module to FILE.
// bridge_contract --check FILE: exits 1, saying how to bring it up to date,
// when FILE is not the module the host's tables give. See bridge_contract.h.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "host/bridge/bridge_contract.h"

int main(int argc, char** argv) {
  const bool check = argc == 3 && std::string(argv[1]) == "--check";
  if (argc != 2 && !check) {
    std::cerr << "usage: bridge_contract [--check] FILE\n";
    return 2;
  }
  const std::string path = argv[argc - 1];
  const std::string contract = quillory::bridge_contract_typescript();
  if (!check) {
    std::ofstream out(path, std::ios::binary);
    out << contract;
    return out.flush() ? 0 : 1;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream committed;
  committed << in.rdbuf();
  if (committed.str() == contract) return 0;
  std::cerr << path << " is not what the host's tables give (the commands, services, events and error codes).\n"
            << "Write it again with: cmake --build build --target bridge_contract_ts\n"
            << "then make the interface agree with it where the compiler says.\n--- expected:\n"
            << contract;
  return 1;
}
