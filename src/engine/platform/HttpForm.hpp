#pragma once
// Standard URL-encoded form bodies (application/x-www-form-urlencoded). Free functions,
// callable from any thread.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::platform {

inline constexpr std::string_view kFormContentType = "application/x-www-form-urlencoded";

// name=value pairs in the given order joined by '&'; names and values are percent-encoded
// with every byte outside A-Z a-z 0-9 - . _ ~ escaped, and a blank as %20.
std::string form_encode(const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace engine::platform
