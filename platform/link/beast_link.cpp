// Every step of the client is asynchronous and its completion runs from Pump, on the game's
// thread. The reasons a link closes are written for the player: who did not answer, who closed.
#include "platform/link/beast_link.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/beast/websocket/error.hpp>
#include <chrono>

namespace kurpo {

namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;
using boost::system::error_code;

BeastLink::BeastLink(LinkWatch* watch, std::string_view url, int connectMilliseconds)
    : watch_(watch), busy_(io_.get_executor()), ws_(io_), connectTimer_(io_) {
  LinkUrl parsed;
  std::string why;
  if (!ParseLinkUrl(url, parsed, why)) {
    Fail("cannot link to that address: " + why);
    return;
  }
  Connect(parsed, connectMilliseconds);
}

BeastLink::BeastLink(std::string reason)
    : watch_(nullptr), busy_(io_.get_executor()), ws_(io_), connectTimer_(io_) {
  Fail(std::move(reason));
}

BeastLink::~BeastLink() {
  if (watch_ != nullptr) watch_->Forget(this);
}

void BeastLink::Connect(const LinkUrl& url, int connectMilliseconds) {
  target_ = url.host + ":" + std::to_string(url.port);
  path_ = url.path;
  error_code error;
  asio::ip::tcp::endpoint endpoint;
  const asio::ip::address address = asio::ip::make_address_v4(url.host, error);
  if (!error) {
    endpoint = {address, url.port};
  } else {
    // A name is looked up here, once, before play: Asio's lookups in the background need a thread.
    asio::ip::tcp::resolver resolver(io_);
    const auto found = resolver.resolve(asio::ip::tcp::v4(), url.host, "", error);
    if (error || found.empty()) {
      Fail("cannot find the host " + url.host);
      return;
    }
    endpoint = {found.begin()->endpoint().address(), url.port};
  }
  ws_.binary(true);
  ws_.read_message_max(kLinkMessageMax);
  ws_.auto_fragment(false);
  connectTimer_.expires_after(std::chrono::milliseconds(connectMilliseconds));
  timing_ = true;
  connectTimer_.async_wait([this, connectMilliseconds](const error_code& waited) {
    timing_ = false;
    if (waited || state_ != LinkState::Connecting) return;
    Fail("no answer from " + target_ + " within " + std::to_string(connectMilliseconds) + " ms");
  });
  ws_.next_layer().async_connect(endpoint, [this](const error_code& connected) {
    if (state_ != LinkState::Connecting) return;
    if (connected) return Failed("cannot connect to " + target_, connected);
    connected_ = true;
    ws_.next_layer().set_option(asio::ip::tcp::no_delay(true));
    ws_.async_handshake(target_, path_, [this](const error_code& shaken) {
      if (state_ != LinkState::Connecting) return;
      if (shaken) return Failed(target_ + " refused the link", shaken);
      Opened();
    });
  });
}

void BeastLink::Opened() {
  connectTimer_.cancel();
  state_ = LinkState::Open;
  news_ = true;
  ReadNext();
  WriteNext();
}

bool BeastLink::Send(std::span<const uint8_t> message) {
  if (state_ == LinkState::Closed || message.size() > kLinkSendMax || !sending_.Push(message))
    return false;
  WriteNext();
  kicked_ = true;
  return true;
}

void BeastLink::WriteNext() {
  if (state_ != LinkState::Open || writing_ || sending_.Empty()) return;
  writing_ = true;
  const std::span<const uint8_t> next = sending_.Front();
  ws_.async_write(asio::buffer(next.data(), next.size()),
                  InOwnMemory([this](const error_code& written, size_t /*bytes*/) {
                    writing_ = false;
                    if (state_ != LinkState::Open) return;
                    if (written) return Failed("the link to " + target_ + " broke", written);
                    sending_.Pop();
                    WriteNext();
                  }));
}

void BeastLink::ReadNext() {
  if (state_ != LinkState::Open || reading_ || received_.Full()) return;
  reading_ = true;
  ws_.async_read(readBuffer_, InOwnMemory([this](const error_code& read, size_t bytes) {
                   reading_ = false;
                   if (state_ != LinkState::Open) return;
                   if (read == websocket::error::closed) {
                     const websocket::close_reason& said = ws_.reason();
                     std::string reason =
                         target_ + " closed the link (" + std::to_string(said.code);
                     if (!said.reason.empty()) reason += ": " + std::string(said.reason.c_str());
                     return Fail(reason + ")");
                   }
                   if (read) return Failed("the link to " + target_ + " broke", read);
                   received_.Push({static_cast<const uint8_t*>(readBuffer_.data().data()), bytes});
                   readBuffer_.consume(bytes);
                   news_ = true;
                   ReadNext();
                 }));
}

int BeastLink::Receive(std::span<uint8_t> into) {
  const int size = received_.Take(into);
  if (size < 0) return -1;
  // A full queue had stopped reading: the slot just freed lets the next message in.
  if (!reading_) {
    ReadNext();
    kicked_ = true;
  }
  return size;
}

void BeastLink::Close() {
  if (state_ == LinkState::Closed) return;
  const bool open = state_ == LinkState::Open;
  MarkClosed("closed here");
  if (open) {
    // The close frame leaves now if the socket takes it; the link does not wait for the answer,
    // and the reads and writes it cuts short find the link closed and leave the reason as it is.
    ws_.async_close(websocket::close_code::normal, [](const error_code&) {});
    Pump();
  }
  ShutSocket();
}

void BeastLink::Fail(std::string reason) {
  if (state_ == LinkState::Closed) return;
  MarkClosed(std::move(reason));
  ShutSocket();
}

void BeastLink::MarkClosed(std::string reason) {
  state_ = LinkState::Closed;
  reason_ = std::move(reason);
  news_ = true;
  sending_.Clear();
}

void BeastLink::ShutSocket() {
  connectTimer_.cancel();
  error_code ignored;
  ws_.next_layer().close(ignored);
}

void BeastLink::Failed(std::string_view doing, const error_code& error) {
  Fail(std::string(doing) + ": " + error.message());
}

void BeastLink::Pump() {
  if (state_ == LinkState::Open && !woke_ && !kicked_) return;
  woke_ = false;
  kicked_ = false;
  // poll runs until nothing is ready, the completions that other completions made ready too.
  io_.poll();
}

pollfd BeastLink::Wanted() const {
  pollfd wanted{-1, 0, 0};
  if (state_ == LinkState::Closed) return wanted;
  // Sockets are non-const to ask: the descriptor is fixed from the connect on.
  auto& socket = const_cast<Socket&>(ws_.next_layer());
  if (!socket.is_open()) return wanted;
  wanted.fd = socket.native_handle();
  if (state_ == LinkState::Connecting || reading_) wanted.events |= POLLIN;
  if (!connected_ || writing_) wanted.events |= POLLOUT;
  return wanted;
}

int64_t BeastLink::MicrosecondsToTimer() const {
  if (!timing_) return -1;
  const auto left = connectTimer_.expiry() - asio::steady_timer::clock_type::now();
  return std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::microseconds>(left).count());
}

}  // namespace kurpo
