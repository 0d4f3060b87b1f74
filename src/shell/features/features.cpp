// The features of this build: one line each, in the order they are built.
#include "shell/feature.h"
#include "shell/features/catalogue.h"
#include "shell/features/device_manager.h"

namespace shell {

std::vector<std::unique_ptr<ShellFeature>> makeFeatures() {
  std::vector<std::unique_ptr<ShellFeature>> features;
  features.push_back(std::make_unique<CatalogueFeature>());
  features.push_back(std::make_unique<DeviceManagerFeature>());
  return features;
}

}  // namespace shell
