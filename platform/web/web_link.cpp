// The browser gives a WebSocket no way to wait for the reader, so messages that come while the
// ring is full wait in the page's script, in order, until the game takes one. The reasons a link
// closes are the desktop's words where the browser tells as much; it tells nothing of why a
// connection failed.
#include "platform/web/web_link.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <utility>

namespace kurpo::web {

namespace {

// clang-format off
// Opens the browser's socket; -1, or the bytes of the browser's refusal written into `inbox`.
EM_JS(int, PageLinkOpen, (int id, const char* url, uint8_t* inbox, int inboxSize), {
  return KurpoPage.openLink(id, UTF8ToString(url), inbox, inboxSize);
});
// False when the browser already holds more than `bound` bytes of the link's unsent messages.
EM_JS(int, PageLinkSend, (int id, const uint8_t* bytes, int size, int bound), {
  return KurpoPage.sendOnLink(id, bytes, size, bound) ? 1 : 0;
});
EM_JS(void, PageLinkRefill, (int id), { KurpoPage.refillLink(id); });
// Closes the socket, if it is not closed, and forgets it: the script calls in no more about it.
EM_JS(void, PageLinkForget, (int id), { KurpoPage.forgetLink(id); });
// clang-format on

constexpr std::string_view kSecureScheme = "wss://";
constexpr std::string_view kPlainScheme = "ws://";

// The browser's own queue of a link's unsent messages holds as much as a ring of them does.
constexpr int kSendingBytesMax = int(kLinkQueueSlots * kLinkMessageMax);

WebLinks* theLinks = nullptr;

}  // namespace

bool ReadPageLinkUrl(std::string_view url, LinkUrl& into, bool& secure, std::string& why) {
  secure = url.substr(0, kSecureScheme.size()) == kSecureScheme;
  if (!secure && url.substr(0, kPlainScheme.size()) != kPlainScheme) {
    why = "the address must start with ws:// or wss://";
    return false;
  }
  if (!secure) return ParseLinkUrl(url, into, why);
  return ParseLinkUrl(std::string(kPlainScheme) + std::string(url.substr(kSecureScheme.size())),
                      into, why);
}

WebLinks::WebLinks(NewsHandler onNews, void* context) : onNews_(onNews), context_(context) {
  theLinks = this;
}

WebLinks::~WebLinks() {
  for (WebLink* link : links_) {
    if (link != nullptr) link->owner_ = nullptr;
  }
  if (theLinks == this) theLinks = nullptr;
}

WebLinks* WebLinks::OfPage() {
  return theLinks;
}

std::unique_ptr<NetLink> WebLinks::Open(std::string_view url, int connectMilliseconds) {
  auto* free = std::find(links_.begin(), links_.end(), nullptr);
  if (free == links_.end()) return std::make_unique<WebLink>("too many links open at once");
  auto link = std::make_unique<WebLink>(this, ++lastId_, url, connectMilliseconds);
  *free = link.get();
  return link;
}

WebLink* WebLinks::Find(int id) const {
  for (WebLink* link : links_) {
    if (link != nullptr && link->Id() == id) return link;
  }
  return nullptr;
}

void WebLinks::CloseAll() {
  for (WebLink* link : links_) {
    if (link != nullptr) link->Close();
  }
}

void WebLinks::Forget(const WebLink* link) {
  auto* found = std::find(links_.begin(), links_.end(), link);
  if (found != links_.end()) *found = nullptr;
}

WebLink::WebLink(WebLinks* owner, int id, std::string_view url, int connectMilliseconds)
    : owner_(owner), connectMilliseconds_(connectMilliseconds) {
  LinkUrl parsed;
  bool secure = false;
  std::string why;
  if (!ReadPageLinkUrl(url, parsed, secure, why)) {
    Fail("cannot link to that address: " + why);
    return;
  }
  target_ = parsed.host + ":" + std::to_string(parsed.port);
  const std::string address =
      std::string(secure ? kSecureScheme : kPlainScheme) + target_ + parsed.path;
  const int refused = PageLinkOpen(id, address.c_str(), owner_->Inbox(), int(kLinkMessageMax));
  if (refused >= 0) {
    const char* said = reinterpret_cast<const char*>(owner_->Inbox());
    Fail("the browser will not link to " + target_ + ": " + std::string(said, size_t(refused)));
    return;
  }
  id_ = id;
  connectTimer_ = emscripten_set_timeout(&OnConnectTimeout, connectMilliseconds, this);
}

WebLink::WebLink(std::string reason) {
  Fail(std::move(reason));
}

WebLink::~WebLink() {
  StopTimer();
  if (id_ != 0) PageLinkForget(id_);
  if (owner_ != nullptr) owner_->Forget(this);
}

bool WebLink::Send(std::span<const uint8_t> message) {
  if (state_ == LinkState::Closed || message.size() > kLinkSendMax) return false;
  if (state_ == LinkState::Connecting) return sending_.Push(message);
  return PageLinkSend(id_, message.data(), int(message.size()), kSendingBytesMax) != 0;
}

int WebLink::Receive(std::span<uint8_t> into) {
  const int size = received_.Take(into);
  if (size < 0) return -1;
  // The slot just freed takes the next message that waits in the script, if one does.
  if (id_ != 0) PageLinkRefill(id_);
  return size;
}

void WebLink::Close() {
  if (state_ == LinkState::Closed) return;
  MarkClosed("closed here");
}

void WebLink::Opened() {
  if (state_ != LinkState::Connecting) return;
  StopTimer();
  state_ = LinkState::Open;
  // What was sent meanwhile leaves now, in order; the browser's queue is empty yet.
  for (; !sending_.Empty(); sending_.Pop()) {
    const std::span<const uint8_t> next = sending_.Front();
    PageLinkSend(id_, next.data(), int(next.size()), kSendingBytesMax);
  }
  if (owner_ != nullptr) owner_->News();
}

bool WebLink::Came(const uint8_t* bytes, size_t size) {
  if (state_ != LinkState::Open) return true;
  if (size > kLinkMessageMax) {
    Fail("the link to " + target_ + " broke: a message of " + std::to_string(size) +
         " bytes came, more than " + std::to_string(kLinkMessageMax));
  } else if (!received_.Push({bytes, size})) {
    return false;
  }
  if (owner_ != nullptr) owner_->News();
  return true;
}

void WebLink::Ended(int code, std::string_view said) {
  if (state_ == LinkState::Closed) return;
  // The socket is gone on the browser's side: nothing is left to forget there.
  id_ = 0;
  std::string reason;
  if (state_ == LinkState::Connecting) {
    reason = "cannot connect to " + target_;
  } else if (code == 1006 || code == 0) {
    // Closed with no close frame, or given up by the page's script, which says why.
    reason = "the link to " + target_ + " broke";
    if (!said.empty()) reason += ": " + std::string(said);
  } else {
    reason = target_ + " closed the link (" + std::to_string(code);
    if (!said.empty()) reason += ": " + std::string(said);
    reason += ")";
  }
  Fail(std::move(reason));
  if (owner_ != nullptr) owner_->News();
}

void WebLink::Fail(std::string reason) {
  if (state_ == LinkState::Closed) return;
  MarkClosed(std::move(reason));
}

void WebLink::MarkClosed(std::string reason) {
  state_ = LinkState::Closed;
  reason_ = std::move(reason);
  sending_.Clear();
  StopTimer();
  if (id_ != 0) PageLinkForget(std::exchange(id_, 0));
}

void WebLink::StopTimer() {
  if (connectTimer_ != 0) emscripten_clear_timeout(connectTimer_);
  connectTimer_ = 0;
}

void WebLink::OnConnectTimeout(void* self) {
  auto& link = *static_cast<WebLink*>(self);
  link.connectTimer_ = 0;
  if (link.state_ != LinkState::Connecting) return;
  link.Fail("no answer from " + link.target_ + " within " +
            std::to_string(link.connectMilliseconds_) + " ms");
  if (link.owner_ != nullptr) link.owner_->News();
}

}  // namespace kurpo::web

// The page's script tells of the browser's sockets through these, each by the link's number.
namespace {

kurpo::web::WebLink* LinkNumbered(int id) {
  kurpo::web::WebLinks* links = kurpo::web::WebLinks::OfPage();
  return links != nullptr ? links->Find(id) : nullptr;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void kurpo_link_opened(int id) {
  if (kurpo::web::WebLink* link = LinkNumbered(id)) link->Opened();
}

// A message of `size` bytes came, the first of them in the inbox; 0 when the script keeps it.
extern "C" EMSCRIPTEN_KEEPALIVE int kurpo_link_message(int id, int size) {
  kurpo::web::WebLink* link = LinkNumbered(id);
  if (link == nullptr || size < 0) return 1;
  return link->Came(kurpo::web::WebLinks::OfPage()->Inbox(), size_t(size)) ? 1 : 0;
}

// The socket closed with this code, and the other side's reason (saidBytes of it) in the inbox;
// code 0 is the script's own giving up, its reason in the inbox.
extern "C" EMSCRIPTEN_KEEPALIVE void kurpo_link_closed(int id, int code, int saidBytes) {
  kurpo::web::WebLink* link = LinkNumbered(id);
  if (link == nullptr) return;
  const auto* said = reinterpret_cast<const char*>(kurpo::web::WebLinks::OfPage()->Inbox());
  link->Ended(code, std::string_view(
                        said, size_t(std::clamp<int>(saidBytes, 0, int(kurpo::kLinkMessageMax)))));
}
