#pragma once
// The host checker: plays the UI's side of the protocol against a host program on stdio and
// reports, per message, what the UI would not take from it.
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace hostcheck {

struct CheckOptions {
  // Every time limit is multiplied by this (a slow host on a busy machine, or fast tests).
  double timeoutScale = 1.0;
  // Only this step besides start-up and the first screens, which every other step needs.
  std::optional<std::string> only;
  // Every line both ways, and the UI layers' own log, go to the report too.
  bool verbose = false;
  // Where the host stores the images it fetches (image replies name files relative to it).
  std::filesystem::path documents = ".";
};

// The names of the steps, in the order they run (what --only takes).
const std::vector<std::string>& stepNames();

// Runs the host command, checks it and writes the report to `out`. Returns the exit status:
// 0 when nothing was wrong, 1 when something was, 2 when the host could not be started.
int runCheck(const std::vector<std::string>& hostCommand, const CheckOptions& options, std::ostream& out);

}  // namespace hostcheck
