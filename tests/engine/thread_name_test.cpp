#include "engine/thread_name.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <thread>

namespace {

// The name another thread reads for a thread that named itself.
std::string nameAfter(const char* given) {
  std::string seen;
  std::thread worker([&] {
    engine::nameThisThread(given);
    char name[64] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    seen = name;
  });
  worker.join();
  return seen;
}

TEST(ThreadName, TheSystemListsTheNameCutToWhatItKeeps) {
  struct Case {
    const char* given;
    const char* listed;
  };
  for (const Case& c : {Case{"image-decode", "image-decode"}, Case{"fifteen-letters", "fifteen-letters"},
                        Case{"a-name-longer-than-the-system-keeps", "a-name-longer-t"}}) {
    EXPECT_EQ(nameAfter(c.given), c.listed) << c.given;
  }
}

}  // namespace
