// The script hands over addresses and messages through one buffer in the program's memory, and
// names a test's links by their place in a small table.
#include "platform/web/web_test_links.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/web/web_link.h"

namespace kurpo::web {

namespace {

struct TestLinks {
  TestLinkOpener open = nullptr;
  void* context = nullptr;
  std::array<std::unique_ptr<NetLink>, kWebLinksMax + 1> links;  // one more than the page holds
  std::array<uint8_t, 4096> buffer{};
};

TestLinks* theTests = nullptr;

NetLink* TestLink(int n) {
  if (theTests == nullptr || n < 0 || n >= int(theTests->links.size())) return nullptr;
  return theTests->links[size_t(n)].get();
}

int BufferBytes(int bytes) {
  return std::clamp(bytes, 0, theTests != nullptr ? int(theTests->buffer.size()) : 0);
}

}  // namespace

void LetTestsOpenLinks(TestLinkOpener open, void* context) {
  static TestLinks tests;
  tests.open = open;
  tests.context = context;
  theTests = &tests;
}

}  // namespace kurpo::web

using kurpo::web::TestLink;
using kurpo::web::theTests;

// Where the script writes an address or a message and reads one back; nullptr outside a test.
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* kurpo_test_buffer() {
  return theTests != nullptr ? theTests->buffer.data() : nullptr;
}

extern "C" EMSCRIPTEN_KEEPALIVE int kurpo_test_buffer_size() {
  return theTests != nullptr ? int(theTests->buffer.size()) : 0;
}

// Opens a link to the address of urlBytes in the buffer; the link's place, or -1 when every
// place is taken.
extern "C" EMSCRIPTEN_KEEPALIVE int kurpo_test_link_open(int urlBytes, int connectMilliseconds) {
  if (theTests == nullptr) return -1;
  auto free = std::find(theTests->links.begin(), theTests->links.end(), nullptr);
  if (free == theTests->links.end()) return -1;
  const std::string_view url(reinterpret_cast<const char*>(theTests->buffer.data()),
                             size_t(kurpo::web::BufferBytes(urlBytes)));
  *free = theTests->open(theTests->context, url, connectMilliseconds);
  return *free != nullptr ? int(free - theTests->links.begin()) : -1;
}

// 0 connecting, 1 open, 2 closed, -1 no link there.
extern "C" EMSCRIPTEN_KEEPALIVE int kurpo_test_link_state(int n) {
  const kurpo::NetLink* link = TestLink(n);
  return link != nullptr ? int(link->State()) : -1;
}

// The reason it closed, written into the buffer; its bytes.
extern "C" EMSCRIPTEN_KEEPALIVE int kurpo_test_link_reason(int n) {
  const kurpo::NetLink* link = TestLink(n);
  if (link == nullptr) return 0;
  const std::string_view reason = link->CloseReason();
  const size_t bytes = std::min(reason.size(), theTests->buffer.size());
  std::memcpy(theTests->buffer.data(), reason.data(), bytes);
  return int(bytes);
}

// Sends the message of `bytes` bytes in the buffer; 1 when the link took it.
extern "C" EMSCRIPTEN_KEEPALIVE int kurpo_test_link_send(int n, int bytes) {
  kurpo::NetLink* link = TestLink(n);
  if (link == nullptr || bytes < 0 || bytes > int(theTests->buffer.size())) return 0;
  return link->Send({theTests->buffer.data(), size_t(bytes)}) ? 1 : 0;
}

// The next message that came, into the buffer: its length, or -1 when none is there.
extern "C" EMSCRIPTEN_KEEPALIVE int kurpo_test_link_receive(int n) {
  kurpo::NetLink* link = TestLink(n);
  return link != nullptr ? link->Receive(theTests->buffer) : -1;
}

extern "C" EMSCRIPTEN_KEEPALIVE void kurpo_test_link_close(int n) {
  if (kurpo::NetLink* link = TestLink(n)) link->Close();
}

// Lets go of the link, as the game does when it is done with one.
extern "C" EMSCRIPTEN_KEEPALIVE void kurpo_test_link_drop(int n) {
  if (TestLink(n) != nullptr) theTests->links[size_t(n)].reset();
}
