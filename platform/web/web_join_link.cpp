// The page's script (web_page.js) makes the link from the page's own address and shows it.
#include "platform/web/web_join_link.h"

#include <emscripten.h>

#include <string>

namespace kurpo::web {

namespace {

// clang-format off
EM_JS(void, PageShowJoinLink, (const char* roomUrl), {
  KurpoPage.showJoinLink(UTF8ToString(roomUrl));
});
// clang-format on

}  // namespace

void ShowJoinLink(std::string_view roomUrl) {
  PageShowJoinLink(std::string(roomUrl).c_str());
}

}  // namespace kurpo::web
