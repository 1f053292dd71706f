#pragma once

#include <string>
#include <vector>

namespace platform::ads {

// What one advert load asks for besides the unit.
struct AdRequest {
  // The identifier that stands for every simulator and emulator: a test device's adverts are never paid.
  static constexpr const char* kTestDeviceSimulator = "SIMULATOR";

  std::vector<std::string> testDevices;
  bool childDirected = false;

  class Builder;
};

class AdRequest::Builder {
 public:
  Builder& AddTestDevice(std::string id) {
    request_.testDevices.push_back(std::move(id));
    return *this;
  }
  Builder& TagForChildDirectedTreatment(bool childDirected) {
    request_.childDirected = childDirected;
    return *this;
  }
  AdRequest Build() const { return request_; }

 private:
  AdRequest request_;
};

}  // namespace platform::ads
