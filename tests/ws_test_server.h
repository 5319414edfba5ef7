// A WebSocket server for the link's tests, on 127.0.0.1 and a port the system picks, in a thread
// of its own: it serves one client the way the test asks, with every wait of its own bounded.
#pragma once

#include <utility>  // before Asio: GCC 12 in C++20 needs it for Asio's awaitables

#include <sys/socket.h>
#include <sys/time.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace kurpo::testing {

// The longest any blocking call of the server waits.
constexpr int kServerWaitSeconds = 10;

class WsTestServer {
 public:
  using Socket = boost::asio::ip::tcp::socket;
  using Stream = boost::beast::websocket::stream<Socket>;

  // What the server does with the one client it accepts: with the stream after the handshake, or,
  // never answering the handshake, with the TCP socket.
  using Serve = std::function<void(Stream&)>;
  struct NoHandshake {
    std::function<void(Socket&)> serve;
  };

  explicit WsTestServer(Serve serve) : WsTestServer(NoHandshake{}, std::move(serve)) {}
  explicit WsTestServer(NoHandshake silent) : WsTestServer(std::move(silent), nullptr) {}

  ~WsTestServer() {
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    thread_.join();
  }

  WsTestServer(const WsTestServer&) = delete;
  WsTestServer& operator=(const WsTestServer&) = delete;

  int Port() const { return acceptor_.local_endpoint().port(); }
  std::string Url(const std::string& path = "/room/TEST") const {
    return "ws://127.0.0.1:" + std::to_string(Port()) + path;
  }

  // Echoes every message back, as it came, until the client goes.
  static void Echo(Stream& ws) {
    boost::beast::flat_buffer buffer;
    for (;;) {
      boost::system::error_code error;
      ws.read(buffer, error);
      if (error) return;
      ws.binary(ws.got_binary());
      ws.write(buffer.data(), error);
      if (error) return;
      buffer.consume(buffer.size());
    }
  }

  // Waits for the client to go, reading whatever it sends.
  static void Drain(Stream& ws) {
    boost::beast::flat_buffer buffer;
    boost::system::error_code error;
    while (!error) {
      ws.read(buffer, error);
      buffer.consume(buffer.size());
    }
  }

 private:
  WsTestServer(NoHandshake silent, Serve serve) : acceptor_(io_) {
    const boost::asio::ip::tcp::endpoint loopback(boost::asio::ip::make_address_v4("127.0.0.1"), 0);
    acceptor_.open(loopback.protocol());
    acceptor_.bind(loopback);
    acceptor_.listen();
    Bound(acceptor_.native_handle());
    thread_ = std::thread(
        [this, silent = std::move(silent), serve = std::move(serve)] { ServeOne(silent, serve); });
  }

  // accept and read give up after kServerWaitSeconds instead of blocking for ever.
  static void Bound(int fd) {
    timeval limit{kServerWaitSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  }

  void ServeOne(const NoHandshake& silent, const Serve& serve) {
    boost::system::error_code error;
    Socket socket(io_);
    acceptor_.accept(socket, error);
    if (error) return;
    Bound(socket.native_handle());
    if (silent.serve) {
      silent.serve(socket);
      return;
    }
    Stream ws(std::move(socket));
    ws.accept(error);
    if (error) return;
    if (serve) serve(ws);
  }

  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::thread thread_;
};

}  // namespace kurpo::testing
