// Turns ad mediation events into their fixed event names, written as developer-log lines only.
#pragma once
#include <string>

#include "game/ads/mediation/AdmobGAEvents.h"

class AdmobGA_Helper {
 public:
  // Writes the event's name, if it has one; any other value (even one outside the
  // enumeration) writes nothing.
  static void GA_Log(AdmobGAEvents log);
  // Writes LOG unchanged as one information line.
  static void LogGAEvent(const std::string& log);
};
