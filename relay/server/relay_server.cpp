// The room server's sockets: each connection reads one HTTP upgrade request, asks the table for
// its room, and then reads whole messages and writes what the table sends it, one write at a
// time from a bounded queue. The table decides; this file only carries out. A forwarded message
// costs no allocation once the connections are warm: the table's actions are used again for
// every message read, each queue keeps its buffers, and each connection's reads and writes keep
// the room their operations take (base/handler_memory.h).
#include <utility>  // before Asio: GCC 12 in C++20 needs it for Asio's awaitable.hpp

#include "relay/server/relay_server.h"

#include "base/handler_memory.h"
#include "relay/origins.h"
#include "relay/outbox.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace kurpo::relay {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using boost::system::error_code;
// Sockets bound to the io_context's own executor, spared the type-erased one's cost on every
// operation.
using Socket = asio::basic_stream_socket<tcp, asio::io_context::executor_type>;

// How often the table looks for stalled handshakes and idle rooms.
constexpr auto kExpiryEvery = std::chrono::milliseconds(250);
// A connection being closed gets this long to take its last messages and the close frame.
constexpr auto kGoodbyeTime = std::chrono::seconds(2);
// A reader this far behind is closed: the room must not wait for it nor hold its backlog.
constexpr size_t kMostQueuedMessages = 256;
constexpr size_t kMostRequestBytes = 4096;
// After a failed accept (out of descriptors, say), a pause before the next.
constexpr auto kAcceptRetry = std::chrono::milliseconds(100);

}  // namespace

class Session;

struct RelayServer::Serving : std::enable_shared_from_this<RelayServer::Serving> {
  Serving(asio::io_context& io, const Limits& limits, RoomTable::Log log,
          std::vector<std::string> allowed_origins)
      : io(io),
        acceptor(io),
        expiry(io),
        accept_retry(io),
        table(limits, std::move(log)),
        limits(limits),
        allowed_origins(std::move(allowed_origins)) {}

  void Listen(const ListenAddress& at);
  void Accept();
  void ExpireLater();
  void Apply(Actions& actions);
  void Forget(ConnectionId id);
  void StopNow();

  asio::io_context& io;
  tcp::acceptor acceptor;
  asio::steady_timer expiry;
  asio::steady_timer accept_retry;
  RoomTable table;
  Limits limits;
  std::vector<std::string> allowed_origins;
  ListenAddress listening;
  std::unordered_map<ConnectionId, std::shared_ptr<Session>> sessions;
  // For the messages read: only a read's completion fills it, and never while it is being applied.
  Actions forwarded;
  ConnectionId next_id = 1;
  bool stopped = false;
};

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(ConnectionId id, Socket socket, std::shared_ptr<RelayServer::Serving> server)
      : id_(id),
        ws_(std::move(socket)),
        goodbye_(ws_.get_executor()),
        server_(std::move(server)),
        queue_(kMostQueuedMessages, server_->limits.message_bytes + 1) {}

  void Start() {
    parser_.emplace();
    parser_->header_limit(kMostRequestBytes);
    parser_->body_limit(0);
    http::async_read(
        ws_.next_layer(), buffer_, *parser_,
        [self = shared_from_this()](error_code error, size_t) { self->OnRequest(error); });
  }

  void Send(std::span<const uint8_t> message) {
    if (gone_) return;
    if (!queue_.Push(message)) return Shut();
    if (stage_ == Stage::kOpen && !writing_) WriteNext();
  }

  // The table closed this connection: its queued messages and a close frame go out first.
  void Close() {
    if (gone_ || closing_) return;
    closing_ = true;
    goodbye_.expires_after(kGoodbyeTime);
    goodbye_.async_wait([self = shared_from_this()](error_code error) {
      if (!error) self->Shut();
    });
    if (stage_ == Stage::kReading) return Shut();
    if (stage_ == Stage::kOpen && !writing_) WriteNext();
  }

  // Ends the connection at once, and tells the table it is gone.
  void Shut() {
    if (gone_) return;
    gone_ = true;
    goodbye_.cancel();
    error_code ignored;
    ws_.next_layer().shutdown(tcp::socket::shutdown_both, ignored);
    ws_.next_layer().close(ignored);
    server_->Forget(id_);
  }

 private:
  enum class Stage { kReading, kRefusing, kAccepting, kOpen };

  void OnRequest(error_code error) {
    if (gone_) return Shut();
    // A request that came whole enough to be read wrong is told so; one cut off is only ended.
    if (error == http::error::header_limit)
      return Refuse(http::status::request_header_fields_too_large);
    if (error && error.category() == http::make_error_code(http::error::bad_method).category() &&
        error != http::error::end_of_stream && error != http::error::partial_message)
      return Refuse(http::status::bad_request);
    if (error) return Shut();
    const http::request<http::empty_body>& request = parser_->get();
    if (!websocket::is_upgrade(request)) return Refuse(http::status::bad_request);
    const auto origin = request.find(http::field::origin);
    if (!OriginAllowed(server_->allowed_origins,
                       origin == request.end()
                           ? std::nullopt
                           : std::optional<std::string_view>(
                                 std::string_view(origin->value().data(), origin->value().size()))))
      return Refuse(http::status::forbidden);
    Actions actions;
    const bool opened =
        server_->table.Open(id_, std::string_view(request.target().data(), request.target().size()),
                            std::chrono::steady_clock::now(), actions);
    if (!opened) return Refuse(http::status::not_found);
    stage_ = Stage::kAccepting;
    ws_.set_option(websocket::stream_base::timeout{std::chrono::seconds(5),
                                                   websocket::stream_base::none(), false});
    // One byte over the limit reaches the table, which closes the sender; more fails the read.
    ws_.read_message_max(server_->limits.message_bytes + 1);
    ws_.binary(true);
    // A record is a few bytes: compressing it would cost more than it saves.
    websocket::permessage_deflate no_deflate;
    no_deflate.server_enable = false;
    ws_.set_option(no_deflate);
    ws_.async_accept(request, [self = shared_from_this()](error_code accept_error) {
      self->OnAccepted(accept_error);
    });
    server_->Apply(actions);
  }

  void Refuse(http::status status) {
    stage_ = Stage::kRefusing;
    refusal_.result(status);
    // A request that could not be read may have no version of its own.
    const unsigned version = parser_->get().version();
    refusal_.version(version == 10 ? 10 : 11);
    refusal_.set(http::field::connection, "close");
    refusal_.set(http::field::content_type, "text/plain");
    refusal_.body() =
        status == http::status::not_found   ? "no such room\n"
        : status == http::status::forbidden ? "pages of this origin may not play here\n"
        : status == http::status::request_header_fields_too_large ? "request too long\n"
                                                                  : "not a WebSocket\n";
    refusal_.prepare_payload();
    Close();
    http::async_write(ws_.next_layer(), refusal_,
                      [self = shared_from_this()](error_code, size_t) { self->Shut(); });
  }

  void OnAccepted(error_code error) {
    if (error || gone_) return Shut();
    stage_ = Stage::kOpen;
    if (!queue_.Empty() || closing_) WriteNext();
    if (!closing_) ReadNext();
  }

  void ReadNext() {
    ws_.async_read(buffer_,
                   WithMemory(read_memory_, [self = shared_from_this()](error_code error, size_t) {
                     self->OnRead(error);
                   }));
  }

  void OnRead(error_code error) {
    if (error || gone_) return Shut();
    const auto data = buffer_.cdata();
    Actions& actions = server_->forwarded;
    actions.Clear();
    server_->table.Receive(
        id_, std::span<const uint8_t>(static_cast<const uint8_t*>(data.data()), data.size()),
        ws_.got_binary(), std::chrono::steady_clock::now(), actions);
    buffer_.consume(buffer_.size());
    server_->Apply(actions);
    if (!closing_ && !gone_) ReadNext();
  }

  void WriteNext() {
    if (gone_) return;
    if (queue_.Empty()) {
      if (closing_) SayGoodbye();
      return;
    }
    writing_ = true;
    const std::span<const uint8_t> front = queue_.Front();
    ws_.async_write(
        asio::buffer(front.data(), front.size()),
        WithMemory(write_memory_, [self = shared_from_this()](error_code error, size_t) {
          self->writing_ = false;
          if (error) return self->Shut();
          self->queue_.Pop();
          self->WriteNext();
        }));
  }

  void SayGoodbye() {
    writing_ = true;
    ws_.async_close(websocket::close_code::policy_error,
                    [self = shared_from_this()](error_code) { self->Shut(); });
  }

  ConnectionId id_;
  // Before the stream, so that an operation it still holds as it goes can give its room back.
  HandlerMemory<1> read_memory_;
  HandlerMemory<1> write_memory_;
  websocket::stream<Socket> ws_;
  asio::steady_timer goodbye_;
  std::shared_ptr<RelayServer::Serving> server_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> parser_;
  http::response<http::string_body> refusal_;
  Outbox queue_;
  Stage stage_ = Stage::kReading;
  bool writing_ = false;
  bool closing_ = false;
  bool gone_ = false;
};

void RelayServer::Serving::Listen(const ListenAddress& at) {
  error_code error;
  const tcp::endpoint endpoint(asio::ip::make_address_v4(at.address, error), at.port);
  if (!error) acceptor.open(endpoint.protocol(), error);
  if (!error) acceptor.set_option(tcp::acceptor::reuse_address(true), error);
  if (!error) acceptor.bind(endpoint, error);
  if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error)
    throw std::runtime_error("cannot listen on " + at.address + ":" + std::to_string(at.port) +
                             ": " + error.message());
  listening = {at.address, acceptor.local_endpoint().port()};
}

void RelayServer::Serving::Accept() {
  acceptor.async_accept(io, [self = shared_from_this()](error_code error, Socket socket) {
    if (self->stopped) return;
    if (error) {
      self->accept_retry.expires_after(kAcceptRetry);
      self->accept_retry.async_wait([self](error_code retry_error) {
        if (!retry_error && !self->stopped) self->Accept();
      });
      return;
    }
    // A room's messages are small and each is waited for: none may wait for the next.
    error_code no_delay;
    socket.set_option(tcp::no_delay(true), no_delay);
    error_code no_address;
    const std::string address = socket.remote_endpoint(no_address).address().to_string();
    const ConnectionId id = self->next_id++;
    auto session = std::make_shared<Session>(id, std::move(socket), self);
    self->sessions.emplace(id, session);
    Actions actions;
    self->table.Admit(id, address, std::chrono::steady_clock::now(), actions);
    session->Start();
    self->Apply(actions);
    self->Accept();
  });
}

void RelayServer::Serving::ExpireLater() {
  expiry.expires_after(kExpiryEvery);
  expiry.async_wait([self = shared_from_this()](error_code error) {
    if (error || self->stopped) return;
    Actions actions;
    self->table.Expire(std::chrono::steady_clock::now(), actions);
    self->Apply(actions);
    self->ExpireLater();
  });
}

void RelayServer::Serving::Apply(Actions& actions) {
  for (const Actions::Send& send : actions.sends) {
    const auto found = sessions.find(send.to);
    // Held here: a send can end the session, and take it out of the map, while it runs.
    if (found != sessions.end()) std::shared_ptr<Session>(found->second)->Send(*send.bytes);
  }
  for (const Actions::Close& close : actions.closes) {
    const auto found = sessions.find(close.who);
    if (found != sessions.end()) std::shared_ptr<Session>(found->second)->Close();
  }
}

void RelayServer::Serving::Forget(ConnectionId id) {
  const auto found = sessions.find(id);
  if (found == sessions.end()) return;
  const std::shared_ptr<Session> keep = found->second;
  sessions.erase(found);
  Actions actions;
  table.Closed(id, std::chrono::steady_clock::now(), actions);
  Apply(actions);
}

void RelayServer::Serving::StopNow() {
  if (stopped) return;
  stopped = true;
  error_code ignored;
  acceptor.close(ignored);
  expiry.cancel();
  accept_retry.cancel();
  Actions actions;
  table.CloseAll(std::chrono::steady_clock::now(), actions);
  Apply(actions);
}

RelayServer::RelayServer(asio::io_context& io, const ListenAddress& at, const Limits& limits,
                         RoomTable::Log log, std::vector<std::string> allowed_origins)
    : serving_(std::make_shared<Serving>(io, limits, std::move(log), std::move(allowed_origins))) {
  serving_->Listen(at);
  serving_->Accept();
  serving_->ExpireLater();
}

// Whatever is still open is shut at once: the context may never run again to see it close.
RelayServer::~RelayServer() {
  // Ending a session stops at the first failure to make room for what it would tell the table:
  // nothing is left to tell once the server is gone.
  try {
    serving_->StopNow();
    for (size_t left = serving_->sessions.size(); left > 0 && !serving_->sessions.empty(); --left) {
      const std::shared_ptr<Session> open = serving_->sessions.begin()->second;
      open->Shut();  // takes it out of the map
    }
  } catch (...) {
  }
}

const ListenAddress& RelayServer::Listening() const {
  return serving_->listening;
}

void RelayServer::Stop() {
  asio::post(serving_->io, [serving = serving_] { serving->StopNow(); });
}

}  // namespace kurpo::relay
