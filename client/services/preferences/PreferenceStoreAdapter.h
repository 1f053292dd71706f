#pragma once
#include <memory>

#include "client/services/preferences/PreferenceStore.h"

// Lets any store with GetInt(key, default) and SetInt(key, value), such as the engine's preference file,
// stand behind a PreferenceStore without this layer knowing its type.
template <class Store>
class PreferenceStoreAdapter : public PreferenceStore {
 public:
  explicit PreferenceStoreAdapter(std::shared_ptr<Store> store) : store_(std::move(store)) {}
  int GetInt(std::string_view key, int defaultValue) const override {
    return store_->GetInt(key, defaultValue);
  }
  void SetInt(std::string_view key, int value) override { store_->SetInt(key, value); }

 private:
  std::shared_ptr<Store> store_;
};
