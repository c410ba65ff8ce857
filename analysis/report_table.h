// The table text of the report: the variable table folded, sorted by scope
// and name, laid out in fixed columns and wrapped at 82 characters.
#pragma once

#include "analysis/variable_table.h"

namespace zp {

// Changes columns 1, 2 and 4 of the table while it builds the text.
text build_report_table(variable_table& table, int name_width, int entry_width);

// One row text (beginning with its line feed) wrapped for an entry width.
text wrap_row(text_view row_text, int entry_width);

}  // namespace zp
