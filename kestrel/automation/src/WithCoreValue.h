#pragma once

// Included first in every file of this layer (see CMakeLists.txt). The core's Value.h names a
// parameter `boolean`, which the Windows headers also declare globally; only this layer sees
// both, so that one warning is silenced for that header alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include "kestrel/model/Value.h"
#pragma GCC diagnostic pop
