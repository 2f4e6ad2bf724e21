// Umbrella header of the platform layer: every area's header.
#pragma once

#include "platform/types.h"
#include "platform/text_encoding.h"
