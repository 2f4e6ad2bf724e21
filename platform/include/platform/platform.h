// Umbrella header of the platform layer: every area's header.
#pragma once

#include "platform/cf_base.h"
#include "platform/cf_bundle.h"
#include "platform/cf_string.h"
#include "platform/cf_url.h"
#include "platform/cgimage.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/drawing.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/system.h"
#include "platform/types.h"
#include "platform/windows.h"
