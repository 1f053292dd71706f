#pragma once

#include <string>

namespace platform::social {

struct ShareResult {
  bool cancelled = false;
  std::string error;  // empty on success
  std::string postId;
};

}  // namespace platform::social
