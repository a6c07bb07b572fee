/*
 * Marks its object in Awake as one that survives scene loads.
 */
#include "game/shell/DontDes.h"

#include "platform/engine/engine.h"

void DontDes::Awake() { engine().DontDestroyOnLoad(gameObject()); }
