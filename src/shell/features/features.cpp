// The features of this build: one line each, in the order they are built.
#include "shell/feature.h"

namespace shell {

std::vector<std::unique_ptr<ShellFeature>> makeFeatures() {
  std::vector<std::unique_ptr<ShellFeature>> features;
  return features;
}

}  // namespace shell
