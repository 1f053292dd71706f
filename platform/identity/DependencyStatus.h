/*
 * Distinguishes one available state from five unavailable ones, with a lookup for a status's text.
 */
#pragma once

namespace platform::identity {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailableUpdating,
  UnavailableOther,
};

const char* DependencyStatusName(DependencyStatus status);

}  // namespace platform::identity
