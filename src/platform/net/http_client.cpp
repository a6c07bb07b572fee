/*
 * Runs HTTP GETs on one curl multi handle, moved on from the frame loop. Start makes a Transfer
 * and a curl easy handle that points at it, and curl's callbacks fill the Transfer while Poll
 * runs. Poll takes an ended transfer out of active_, and Finish turns its result into status,
 * error and done. WebRequest shares that Transfer and finds the client through Current(), so it
 * must cope with there being none. An easy handle lives while its Transfer is in active_;
 * afterwards the Transfer's easy is null.
 */
#include "platform/net/http_client.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/engine/log.h"

namespace net {
namespace {

// Cleared when the client it points to is destroyed, so a WebRequest that outlives the client
// finds null and skips Cancel.
HttpClient* g_client = nullptr;

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// curl's write callback, run from curl_multi_perform. Returning less than it was given makes curl
// end the transfer with a write error, and overCap tells Finish why. With a cap of 1048576 and
// 1048000 bytes held, a chunk of 576 still fits and one of 577 is refused.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t->body.size() + n > t->cap) {
    t->overCap = true;
    return 0;  // fails the transfer: memory never grows past the cap
  }
  t->body.append(data, n);
  return n;
}

// Keeps the reason phrase of the last status line ("HTTP/1.1 404 Not Found"); a redirect's
// target sends its own.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // curl does not end DATA with a null, so the length must go along.
  std::string line(data, n);
  if (line.rfind("HTTP/", 0) == 0) {
    t->reason.clear();
    // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, so the reason starts at 13; the loop
    // below trims the line end. A line without a second space leaves the reason empty, and
    // StatusError falls back on StandardReason.
    size_t code = line.find(' ');
    size_t reason = code == std::string::npos ? code : line.find(' ', code + 1);
    if (reason != std::string::npos) {
      t->reason = line.substr(reason + 1);
      while (!t->reason.empty() && std::isspace(static_cast<unsigned char>(t->reason.back()))) t->reason.pop_back();
    }
  }
  // Any other count would make curl fail the transfer.
  return n;
}

// HTTP/2 has no reason phrases; these are the usual ones.
std::string StandardReason(long status) {
  switch (status) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 410: return "Gone";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return {};
  }
}

bool IsLoopbackHost(const std::string& host) {
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
}

// The host of URL; empty when it has none.
std::string HostOf(const std::string& url) {
  std::string host;
  CURLU* parsed = curl_url();
  char* part = nullptr;
  // With no flags set, a URL without a scheme does not parse and so counts as having no host.
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK && part) {
    host = part;
  }
  curl_free(part);
  curl_url_cleanup(parsed);
  return host;
}

// Refuses sockets to anything but the loopback address (a redirect may lead elsewhere).
curl_socket_t OpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
  auto* t = static_cast<Transfer*>(user);
  // Looks at the resolved address, so it also covers a name that resolves elsewhere. An address
  // family other than the two below stays refused.
  if (t->loopbackOnly) {
    bool loopback = false;
    if (address->family == AF_INET)
      loopback = (ntohl(reinterpret_cast<const sockaddr_in*>(&address->addr)->sin_addr.s_addr) >> 24) == 127;
    else if (address->family == AF_INET6)
      loopback = IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(&address->addr)->sin6_addr);
    if (!loopback) return CURL_SOCKET_BAD;
  }
  return socket(address->family, address->socktype, address->protocol);
}

}  // namespace

// The server's own phrase wins. Status 404 with no reason gives "404 Not Found"; 418 with none,
// not being in the table, gives "418".
std::string StatusError(long status, const std::string& reason) {
  std::string text = std::to_string(status);
  std::string phrase = reason.empty() ? StandardReason(status) : reason;
  if (!phrase.empty()) text += " " + phrase;
  return text;
}

// ENGINE must outlive the result, whose destructor unhooks itself from it. A second Install takes
// over Current(), and destroying the first client then leaves that pointer alone.
std::unique_ptr<HttpClient> HttpClient::Install(engine::Engine& engine) {
  std::unique_ptr<HttpClient> client(new HttpClient(engine));
  engine.AddHook(client.get());
  g_client = client.get();
  return client;
}

HttpClient* HttpClient::Current() { return g_client; }

HttpClient::HttpClient(engine::Engine& engine) : engine_(engine) {
  GlobalInit();
  multi_ = curl_multi_init();
}

// Each easy handle leaves the multi handle before its cleanup, and the multi handle goes last, as
// curl requires. The transfers are marked done because a WaitUntil from Send may still hold one
// and would otherwise wait forever.
HttpClient::~HttpClient() {
  engine_.RemoveHook(this);
  for (auto& t : active_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(t->easy));
    curl_easy_cleanup(static_cast<CURL*>(t->easy));
    t->easy = nullptr;
    t->cancelled = true;
    t->done = true;
    t->error = "cancelled";
  }
  active_.clear();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
  if (g_client == this) g_client = nullptr;
}

// Never returns null: a failure to start comes back as a transfer already done with its error set,
// so callers handle it like a failed download.
std::shared_ptr<Transfer> HttpClient::Start(const std::string& url, BodyKind kind) {
  auto t = std::make_shared<Transfer>();
  t->url = url;
  t->kind = kind;
  t->cap = kind == BodyKind::Text ? limits.textCap : limits.bytesCap;
  // curl writes its message into this buffer, so it must have its full size now and not be resized
  // while the easy handle lives.
  t->errorBuffer.assign(CURL_ERROR_SIZE, '\0');
  // Copied because OpenSocket sees just the Transfer; a later SetLoopbackOnly changes new
  // transfers, not this one.
  t->loopbackOnly = loopbackOnly_;
  if (loopbackOnly_) {
    std::string host = HostOf(url);
    // A URL with no host found goes on to curl, which reports what is wrong with it; OpenSocket
    // still checks any address it leads to.
    if (!host.empty() && !IsLoopbackHost(host)) {
      t->done = true;
      t->error = "host " + host + " is out of reach: this run reaches 127.0.0.1 only";
      return t;
    }
  }
  CURL* easy = curl_easy_init();
  if (!easy) {
    t->done = true;
    t->error = "cannot start a transfer";
    return t;
  }
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits.maxRedirects);
  // Keeps curl from using signals for its timeouts, which would act on the whole process.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
  // Together with the next option: an average below 1 byte a second over stallSeconds fails the
  // transfer.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
  // Stops a body whose announced length is too large before it is read; OnBody catches lengths
  // that are not announced or grow in decoding.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->cap));
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");  // what curl can decode; the cap counts decoded bytes
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
  // The raw pointers given to curl stay good because active_ holds the Transfer until its handle
  // is removed.
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer.data());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
  curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
  curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, t.get());
  t->easy = easy;
  curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
  active_.push_back(t);
  return t;
}

// Does nothing for a transfer that has ended or never got into active_. Status stays 0 here, since
// Finish, which reads it, is not run.
void HttpClient::Cancel(const std::shared_ptr<Transfer>& transfer) {
  auto it = std::find(active_.begin(), active_.end(), transfer);
  if (it == active_.end()) return;
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(transfer->easy));
  curl_easy_cleanup(static_cast<CURL*>(transfer->easy));
  transfer->easy = nullptr;
  transfer->cancelled = true;
  transfer->done = true;
  transfer->body.clear();
  transfer->error = "cancelled";
  active_.erase(it);
}

// Needs a live easy handle, and reads from it before the cleanup below. Status stays 0 when no
// response came.
void HttpClient::Finish(Transfer& t, int curlCode) {
  CURL* easy = static_cast<CURL*>(t.easy);
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  t.status = status;
  if (curlCode != CURLE_OK) {
    // Checked first, because curl's own message for a refused chunk would speak of a write
    // failure, not of the cap.
    if (t.overCap || curlCode == CURLE_FILESIZE_EXCEEDED)
      t.error = "body larger than " + std::to_string(t.cap) + " bytes";
    else if (t.errorBuffer[0] != '\0')
      t.error = t.errorBuffer.data();
    else
      t.error = curl_easy_strerror(static_cast<CURLcode>(curlCode));
    // A failed transfer shows no partial body. A status of 400 or more keeps its body, so the
    // caller can still read the server's error page.
    t.body.clear();
  } else if (status >= 400) {
    t.error = StatusError(status, t.reason);
  }
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
  curl_easy_cleanup(easy);
  t.easy = nullptr;
  t.done = true;
}

void HttpClient::Poll(int waitMs) {
  if (active_.empty()) return;
  auto* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  // Does what can be done without blocking. The wait below is for transfers still running, and the
  // second perform handles what arrived during it.
  curl_multi_perform(multi, &running);
  if (waitMs > 0 && running > 0) {
    curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
    curl_multi_perform(multi, &running);
  }
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* raw = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
    // Copied now, because curl's message is no longer valid once Finish removes the handle.
    int code = msg->data.result;
    auto it = std::find_if(active_.begin(), active_.end(), [raw](const auto& t) { return t.get() == raw; });
    if (it == active_.end()) continue;
    // Holds the Transfer through Finish, as the erase below may drop the last other reference.
    std::shared_ptr<Transfer> t = *it;
    active_.erase(it);
    Finish(*t, code);
  }
}

void HttpClient::BeforeFrame() {
  int waitMs = 0;
  // The clamp bounds a long frame: 0.125 s waits at most 125 ms, 0.5 s at most 250 ms. Network
  // activity ends the wait sooner.
  if (paceFrames_) waitMs = std::clamp(int(engine_.time.unscaledDeltaTime() * 1000.0f), 0, 250);
  Poll(waitMs);
}

// --- WebRequest ---------------------------------------------------------------------------

WebRequest WebRequest::Get(std::string url, BodyKind kind) { return WebRequest(std::move(url), kind); }

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
  // Without this check, assigning a request to itself would cancel its own transfer.
  if (this != &other) {
    Abandon();
    url_ = std::move(other.url_);
    kind_ = other.kind_;
    transfer_ = std::move(other.transfer_);
  }
  return *this;
}

WebRequest::~WebRequest() { Abandon(); }

// Cancel also sets done, so a wait that still holds this transfer ends. With no client left, its
// destructor has already done the same.
void WebRequest::Abandon() {
  if (transfer_ && !transfer_->done)
    if (HttpClient* client = HttpClient::Current()) client->Cancel(transfer_);
  transfer_.reset();
}

// Sending again cancels a transfer still under way and starts afresh with the same URL.
engine::WaitUntil WebRequest::Send() {
  Abandon();
  if (HttpClient* client = HttpClient::Current()) {
    transfer_ = client->Start(url_, kind_);
  } else {
    transfer_ = std::make_shared<Transfer>();
    transfer_->done = true;
    transfer_->error = "no HTTP client";
  }
  // The wait holds its own reference, so it stays good when the WebRequest is moved or dropped.
  std::shared_ptr<Transfer> t = transfer_;
  return engine::WaitUntil([t] { return t->done; });
}

// An unsent request reads as failed. While a transfer is in flight the text is empty, just as on
// success, so check isDone first.
const std::string& WebRequest::error() const {
  static const std::string none = "not sent";
  return transfer_ ? transfer_->error : none;
}

const std::string& WebRequest::text() const {
  static const std::string empty;
  return transfer_ ? transfer_->body : empty;
}

// Makes a new copy at each call; keep the result rather than calling in a loop.
std::vector<uint8_t> WebRequest::bytes() const {
  if (!transfer_) return {};
  return std::vector<uint8_t>(transfer_->body.begin(), transfer_->body.end());
}

}  // namespace net
