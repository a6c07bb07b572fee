// The analytics and messaging SDK stand-in: everything a game includes.
#pragma once
#include "platform/analytics_sdk/analytics.h"
#include "platform/analytics_sdk/app.h"
#include "platform/analytics_sdk/exception.h"
#include "platform/analytics_sdk/messaging.h"
#include "platform/analytics_sdk/task.h"
#include "platform/analytics_sdk/types.h"
