// The console's words for HTTP: `http serve|text|png|bytes|status|delay|drop|redirect` (and
// `file` for the game's own assets, `drip`, `cut`, `hang`, `stall` for the faults of a bad network), `expect http.requests`,
// `{http.url}`, the transfers `settle` waits for, and `expect sprite` for images made from them.
#pragma once
#include "platform/console/console.h"
#include "platform/net/http_client.h"

namespace net {

void AddHttpWords(console::Console& console, HttpClient& client);

}  // namespace net
