// The features of this build: one line each, in the order they are built.
#include "shell/feature.h"
#include "shell/features/catalogue.h"
#include "shell/features/search.h"
#include "shell/features/device_manager.h"
#include "shell/features/game_management.h"

namespace shell {

std::vector<std::unique_ptr<ShellFeature>> makeFeatures() {
  std::vector<std::unique_ptr<ShellFeature>> features;
  features.push_back(std::make_unique<CatalogueFeature>());
  features.push_back(std::make_unique<SearchFeature>());
  // The game manager and its menu before the device manager, which opens above them.
  features.push_back(std::make_unique<GameManagementFeature>());
  features.push_back(std::make_unique<DeviceManagerFeature>());
  return features;
}

}  // namespace shell
