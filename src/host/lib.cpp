#include "lib.h"

namespace quillory {

int run(int, char**) { return 0; }

}  // namespace quillory
