#pragma once
#include <string>

// Addresses fixed outside the program: where a won contest is shared and the store page the rating
// prompt opens ("{0}" stands for the application identifier). Read from the preferences
// "lobby::share_host" and "lobby::store_page" when present.
struct LobbySettings {
  static constexpr const char* kDefaultShareHost = "teenpatti.example.org";
  static constexpr const char* kDefaultStorePage = "https://store.example.org/apps/details?id={0}";
  std::string shareHost = kDefaultShareHost;
  std::string storePageTemplate = kDefaultStorePage;
};
