#pragma once
// The files the demo box keeps in its state folder (device.json, downloads.json): read without
// following a link or opening a FIFO, and a file that does not read set aside as
// "<name>.corrupt" with a warning that names it, so the box starts from its defaults and the
// next save writes a good file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace host::demo {

// Who reads the file and what happens instead, for the warnings:
// {"demo host", "the device starts with its defaults"}.
struct StateFileUse {
  std::string_view logPrefix;
  std::string_view otherwise;
};

// The text of the state file at `path`; nullopt when there is none (a first run) or it was
// refused (a link, a loop of links, a FIFO, a folder) or set aside (too large, unreadable), each
// with a warning.
std::optional<std::string> readStateFile(const std::filesystem::path& path, std::uintmax_t maxBytes, StateFileUse use);

// Sets the state file at `path` aside as "<name>.corrupt", warning why (its text does not read).
void setStateFileAside(const std::filesystem::path& path, std::string_view why, StateFileUse use);

}  // namespace host::demo
