#pragma once
// UTF-8 checks for texts that come from the host: the engine's, under the protocol's names.
#include "engine/utf8.h"

namespace protocol {

using engine::isValidUtf8;
using engine::repairUtf8;

}  // namespace protocol
