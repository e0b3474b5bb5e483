#pragma once
// A stored-settings file in a temporary folder of its own, removed with this object.
#include <string>

class TemporarySettings {
 public:
  TemporarySettings();
  ~TemporarySettings();
  TemporarySettings(const TemporarySettings&) = delete;
  TemporarySettings& operator=(const TemporarySettings&) = delete;

  std::string file() const;

 private:
  std::string folder_;
};
