/*
 * Decides who receives a change; the user list counts only when `everyone` is false.
 */
#include "server/table/TableEvent.h"

#include <algorithm>

namespace server {

bool Audience::Includes(UserId user) const {
  return everyone || std::find(users.begin(), users.end(), user) != users.end();
}

}  // namespace server
