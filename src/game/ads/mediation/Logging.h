// The ad mediation's writer of diagnostic lines ("GG >> ..." and the SDK texts).
#pragma once
#include <string_view>

class Logging {
 public:
  // One information line in the developer log.
  static void Log(std::string_view message);
};
