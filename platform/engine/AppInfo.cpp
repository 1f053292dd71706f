/*
 * Holds a version string and a replaceable identifier; both accessors return references to
 * function-local statics, so a later SetIdentifier() shows through references already held.
 */
#include "platform/engine/AppInfo.h"

#include <utility>

namespace engine {
namespace {
std::string& IdentifierStorage() {
  static std::string id = "org.teenpatti.client";
  return id;
}
}  // namespace

const std::string& AppInfo::Version() {
  static const std::string version = TP_VERSION;
  return version;
}

const std::string& AppInfo::Identifier() {
  return IdentifierStorage();
}

void AppInfo::SetIdentifier(std::string identifier) {
  IdentifierStorage() = std::move(identifier);
}

}  // namespace engine
