// The WebSocket client behind a link: Beast over a non-blocking TCP socket, on an io_context of
// its own that the game's thread polls when its wait says the socket or a timer is ready. Its own
// io_context means that dropping a link drops its pending work unrun, whatever state it is in.
#pragma once

#include <utility>  // before Asio: GCC 12 in C++20 needs it for Asio's awaitables

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_static_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <string>

#include "base/handler_memory.h"
#include "platform/link/link_watch.h"
#include "platform/link_url.h"
#include "platform/message_ring.h"

namespace kurpo {

class BeastLink final : public NetLink {
 public:
  // Connects at once, unless the address is refused: then it is closed from the start.
  BeastLink(LinkWatch* watch, std::string_view url, int connectMilliseconds);
  // A link that could not be made, closed for this reason.
  explicit BeastLink(std::string reason);
  ~BeastLink() override;
  BeastLink(const BeastLink&) = delete;
  BeastLink& operator=(const BeastLink&) = delete;

  LinkState State() const override { return state_; }
  std::string_view CloseReason() const override { return reason_; }
  bool Send(std::span<const uint8_t> message) override;
  int Receive(std::span<uint8_t> into) override;
  bool Sending() const override {
    return state_ != LinkState::Closed && (writing_ || !sending_.Empty());
  }
  void Close() override;

  // For the watch. Pump runs the link's event loop only when there can be something for it: the
  // socket woke the wait, the game started a read or a write, or the link is not simply open.
  void Pump();
  void Woke() { woke_ = true; }
  bool TakeNews() { return std::exchange(news_, false); }
  bool HasMessage() const { return !received_.Empty(); }
  // The socket and what to wait on it for; fd -1 when there is nothing to wait for.
  pollfd Wanted() const;
  int64_t MicrosecondsToTimer() const;

 private:
  friend class LinkWatch;
  void Connect(const LinkUrl& url, int connectMilliseconds);
  void Opened();
  void ReadNext();
  void WriteNext();
  void Fail(std::string reason);
  void MarkClosed(std::string reason);
  void ShutSocket();
  // The error's words, for a reason the player reads.
  void Failed(std::string_view doing, const boost::system::error_code& error);

  // Wraps a completion so that its work's memory comes from the link's own blocks.
  template <class Handler>
  WithMemory<Handler> InOwnMemory(Handler handler) {
    return {memory_, std::move(handler)};
  }

  LinkWatch* watch_;
  // Before the io_context, which gives its unfinished work's memory back as it goes. A link has
  // at most a read and a write under way, each a few blocks deep.
  HandlerMemory<8> memory_;
  boost::asio::io_context io_;
  // An io_context that runs out of work stops, and polls nothing after until restarted; a link
  // that has stopped reading while its queue is full still has work to come.
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> busy_;
  // The io_context's own executor rather than a type-erased one, which would wrap each
  // completion in a block of the heap on its way to the handler.
  using Socket = boost::asio::basic_stream_socket<boost::asio::ip::tcp,
                                                  boost::asio::io_context::executor_type>;
  boost::beast::websocket::stream<Socket> ws_;
  boost::asio::steady_timer connectTimer_;
  boost::beast::flat_static_buffer<kLinkMessageMax> readBuffer_;
  MessageRing<kLinkQueueSlots> sending_;
  MessageRing<kLinkQueueSlots> received_;
  std::string target_;  // host:port, for the handshake and the reasons
  std::string path_;
  LinkState state_ = LinkState::Connecting;
  std::string reason_;
  bool connected_ = false;  // the TCP connection is made
  bool timing_ = false;     // the connect timer is set
  bool reading_ = false;
  bool writing_ = false;
  bool news_ = false;
  bool woke_ = false;    // the wait saw the socket ready
  bool kicked_ = false;  // work was started outside Pump, whose completion Pump must run
};

}  // namespace kurpo
