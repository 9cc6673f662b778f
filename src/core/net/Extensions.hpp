#pragma once
// Helpers for diagnostic output of service bodies.

#include <string>
#include <string_view>

namespace Extensions {

// Pretty-prints JSON text for the console: a line break and four blanks per nesting level
// after '{', '[' and ',' and before '}' and ']', a blank after ':', all outside strings.
std::string Beautify(std::string_view json);

}  // namespace Extensions
