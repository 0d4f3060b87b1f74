#pragma once
// Names the calling thread as the system lists it (/proc/PID/task/TID/comm, top -H, a debugger),
// so that a reading of each thread's CPU can tell the program's threads apart. The system keeps
// at most 15 bytes of the name.
namespace engine {

void nameThisThread(const char* name);

}  // namespace engine
