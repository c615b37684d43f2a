#pragma once

#include "support/MemoryStore.h"
#include "support/StubServer.h"
