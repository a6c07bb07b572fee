// Initialisation of the mobile ad network and its adapter status map.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace adnet {

enum class AdapterState { NotReady, Ready };

struct AdapterStatus {
  std::string className;
  AdapterState state = AdapterState::Ready;
  std::string description;
};

struct InitializationStatus {
  std::vector<AdapterStatus> adapters;  // in the network's order

  const std::vector<AdapterStatus>& GetAdapterStatusMap() const { return adapters; }
};

class MobileAds {
 public:
  // Asks the network to initialise. ON_INITIALIZED runs once the network is ready (after the
  // simulator's init latency), on the SDK's worker thread or, with main-thread delivery, at
  // the start of a frame. Every call gets its own completion.
  static void Initialize(std::function<void(const InitializationStatus&)> onInitialized);
};

}  // namespace adnet
