// A small WebSocket client for the room server's tests and benchmark, on 127.0.0.1 only: every
// call waits a bounded time, and a call that runs out of time says so rather than waiting on.
#pragma once

#include <utility>  // before Asio: GCC 12 in C++20 needs it for Asio's awaitable.hpp

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kurpo::relay::testing {

using Bytes = std::vector<uint8_t>;
namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using boost::system::error_code;

constexpr auto kPatience = std::chrono::seconds(10);

class WsClient {
 public:
  // Connects and asks for the path, naming a page's origin as a browser does when one is given;
  // the HTTP status of the answer is kept (101 when upgraded).
  bool Join(uint16_t port, const std::string& path, const std::string& origin = {}) {
    error_code error;
    ws_.next_layer().connect(tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), port), error);
    if (error) return false;
    ws_.next_layer().set_option(tcp::no_delay(true), error);  // as a game's client would
    ws_.binary(true);
    if (!origin.empty())
      ws_.set_option(beast::websocket::stream_base::decorator(
          [origin](beast::websocket::request_type& request) {
            request.set(beast::http::field::origin, origin);
          }));
    error = Run([&](auto done) {
      ws_.async_handshake(answer_, "127.0.0.1", path, [done](error_code e) { done(e); });
    });
    return !error;
  }
  unsigned AnswerStatus() const { return answer_.result_int(); }

  bool Send(const Bytes& bytes, bool binary = true) {
    ws_.binary(binary);
    return !Run([&](auto done) {
      ws_.async_write(asio::buffer(bytes), [done](error_code e, size_t) { done(e); });
    });
  }
  // Bytes straight onto the connection, past the WebSocket framing.
  bool SendRaw(const std::string& bytes) {
    error_code error;
    asio::write(ws_.next_layer(), asio::buffer(bytes), error);
    return !error;
  }

  // The next whole message, or nothing when the connection ends or the wait runs out.
  std::optional<Bytes> Receive(std::chrono::milliseconds wait = kPatience) {
    beast::flat_buffer buffer;
    last_error_ =
        Run([&](auto done) { ws_.async_read(buffer, [done](error_code e, size_t) { done(e); }); },
            wait);
    if (last_error_) return std::nullopt;
    const auto data = buffer.cdata();
    const auto* begin = static_cast<const uint8_t*>(data.data());
    return Bytes(begin, begin + data.size());
  }
  // True when the relay ends the connection within the wait, whatever it sends before.
  bool EndsWithin(std::chrono::milliseconds wait = kPatience) {
    const auto until = std::chrono::steady_clock::now() + wait;
    for (int messages = 0; messages < 10000; ++messages) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      if (!Receive(left)) return last_error_ != asio::error::timed_out;
    }
    return false;
  }
  bool LastReceiveTimedOut() const { return last_error_ == asio::error::timed_out; }
  // The code of the close frame the other side sent, once a Receive has ended on it; 0 for none.
  unsigned CloseCode() const { return ws_.reason().code; }

 private:
  // Starts an operation and runs the context until it completes or the wait runs out (then it is
  // cancelled, and the stream is of no further use).
  template <class Start>
  error_code Run(Start start, std::chrono::milliseconds wait = kPatience) {
    // Shared, so that a cancelled operation that completes later has somewhere to say so.
    auto result = std::make_shared<std::optional<error_code>>();
    start([result](error_code error) { *result = error; });
    io_.restart();
    io_.run_for(wait);
    if (*result) return **result;
    error_code ignored;
    ws_.next_layer().cancel(ignored);
    io_.restart();
    io_.run_for(std::chrono::seconds(1));
    return asio::error::timed_out;
  }

  asio::io_context io_;
  beast::websocket::stream<tcp::socket> ws_{io_};
  beast::websocket::response_type answer_;
  error_code last_error_;
};

}  // namespace kurpo::relay::testing
