/*
 * Passes each mediation message on unchanged to the engine's information log.
 */
#include "game/ads/mediation/Logging.h"

#include "platform/engine/log.h"

void Logging::Log(std::string_view message) { engine::Log::Info(message); }
