// Bounds the empty cells that the table extension adds to short rows. The
// library pads every row of a table to the width of its header, so a
// header of many columns above many short lines multiplies into rows ×
// columns cells: a few kilobytes of text could take gigabytes to parse.
// Before parsing, tables are found roughly as the library finds them and
// the cells their rows lack are counted; the first row that takes the count
// past a budget proportional to the text's length gets a blank line before
// it, which ends its table there (the rows below read as plain text), and
// so does every later short row of any table. A text within the budget is
// left exactly as it is.
#pragma once

#include <string>

namespace quillory::markdown {

// `text` has LF line ends. Changes it only when its tables would pad more
// than the budget allows.
void bound_table_padding(std::string& text);

}  // namespace quillory::markdown
