// The built-in keyword text of the dialect: nine LF-separated fields, CR LF line ends.
#pragma once

namespace zp {

extern const char builtin_keyword_text[];

}  // namespace zp
