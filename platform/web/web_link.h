// The network link in a web page: the browser's own WebSocket, which the page's script
// (web_page.js) opens and listens to. Messages wait in fixed rings in the program's memory, so
// that giving and taking them allocates nothing here; a message that came or a change of state
// tells the platform, whose wait then wakes the game with a Net event.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/link_url.h"
#include "platform/message_ring.h"
#include "platform/net_link.h"

namespace kurpo::web {

// Links open at once in one page at most; one more comes closed.
constexpr size_t kWebLinksMax = 4;

// A link's address as the page takes it: the desktop's strict ws://HOST:PORT/PATH, and also
// wss://, the only kind a page served over https may open. False, with the reason, on refusal.
bool ReadPageLinkUrl(std::string_view url, LinkUrl& into, bool& secure, std::string& why);

class WebLink;

// The links one page handed out, which the page's script names by number. There is one per page.
class WebLinks {
 public:
  // Called on the game's thread whenever a link has news: a message, or a change of state.
  using NewsHandler = void (*)(void* context);
  WebLinks(NewsHandler onNews, void* context);
  ~WebLinks();
  WebLinks(const WebLinks&) = delete;
  WebLinks& operator=(const WebLinks&) = delete;

  std::unique_ptr<NetLink> Open(std::string_view url,
                                int connectMilliseconds = kLinkConnectMilliseconds);

  // The page's one set of links, for the script's calls; nullptr before there is one.
  static WebLinks* OfPage();
  WebLink* Find(int id) const;
  // Closes every link, telling the other side: a page that has ended holds no seat anywhere.
  void CloseAll();
  // Where the script puts a message that came, or a reason, before it calls in.
  uint8_t* Inbox() { return inbox_.data(); }

 private:
  friend class WebLink;
  void Forget(const WebLink* link);
  void News() { onNews_(context_); }

  std::array<WebLink*, kWebLinksMax> links_{};
  int lastId_ = 0;
  NewsHandler onNews_;
  void* context_;
  std::array<uint8_t, kLinkMessageMax> inbox_{};
};

class WebLink final : public NetLink {
 public:
  // Opens the browser's WebSocket at once, unless the address is refused: then it is closed.
  WebLink(WebLinks* owner, int id, std::string_view url, int connectMilliseconds);
  // A link that could not be made, closed for this reason.
  explicit WebLink(std::string reason);
  ~WebLink() override;
  WebLink(const WebLink&) = delete;
  WebLink& operator=(const WebLink&) = delete;

  LinkState State() const override { return state_; }
  std::string_view CloseReason() const override { return reason_; }
  bool Send(std::span<const uint8_t> message) override;
  int Receive(std::span<uint8_t> into) override;
  // An open socket takes what is sent at once: the browser sends it, whatever the page does next.
  bool Sending() const override { return state_ == LinkState::Connecting && !sending_.Empty(); }
  void Close() override;

  // What the page's script tells of the browser's socket.
  int Id() const { return id_; }
  void Opened();
  // A message of `size` bytes came, the first of them (up to kLinkMessageMax) in the inbox;
  // false when the ring is full and the script keeps it for later.
  bool Came(const uint8_t* bytes, size_t size);
  // The socket closed: its close code and the reason the other side gave.
  void Ended(int code, std::string_view said);

 private:
  friend class WebLinks;
  void Fail(std::string reason);
  void MarkClosed(std::string reason);
  void StopTimer();
  static void OnConnectTimeout(void* self);

  WebLinks* owner_ = nullptr;
  int id_ = 0;  // the script's number for the socket; 0 when there is none
  MessageRing<kLinkQueueSlots> sending_;  // what waits for the link to open
  MessageRing<kLinkQueueSlots> received_;
  std::string target_;  // host:port, for the reasons
  int connectMilliseconds_ = 0;
  long connectTimer_ = 0;
  LinkState state_ = LinkState::Connecting;
  std::string reason_;
};

}  // namespace kurpo::web
