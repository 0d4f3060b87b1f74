#include "engine/thread_name.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace engine {

void nameThisThread(const char* name) {
  // A longer name is refused whole, so it is cut to what the system keeps.
  const std::string kept(name, std::min<std::size_t>(std::strlen(name), 15));
  pthread_setname_np(pthread_self(), kept.c_str());
}

}  // namespace engine
