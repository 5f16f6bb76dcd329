/*
 * Keeps a stored copy of the editor's state while work is unsaved, and offers stored copies for
 * recovery before the editor starts. A request lends capture_ to the session; a later idle finds
 * it filled, serves a waiting share from it, compares it with kept_ and stores it only if it
 * differs. requested_ stays set while capture_ is lent out. adopt makes a recovered state the
 * first kept_, so later copies are compared with it.
 */
#include "frontend/web/recovery.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "formats/formats.h"
#include "frontend/recovery/copy_file.h"
#include "frontend/web/page.h"
#include "graphics/graphics.h"
#include "shell/session.h"

namespace web_front {

std::vector<uint8_t> sheet_file(const session_state& s) {
  formats::Picture sheet = formats::blank(formats::sheet_width, formats::sheet_height);
  // Four neighbouring pixels share one display address, one plane each: x = 5, y = 2 reads offset
  // 80 * 2 + 5 / 4 = 161 of the sheet's page, plane 1.
  for (int y = 0; y < sheet.height; y++)
    for (int x = 0; x < sheet.width; x++)
      sheet.at(x, y) = s.display[uint32_t(sheet_page) * 0x4000 + 80u * y + unsigned(x) / 4][x & 3];
  for (int i = 0; i < 768; i++) sheet.palette[size_t(i)] = s.dac[i];
  return formats::write_page_file(sheet);
}

page_keeper::page_keeper()
    : capture_(std::make_unique<session_state>()), kept_(std::make_unique<session_state>()) {}

void page_keeper::store(const session_state& s) {
  recovery::copy_heading h;
  h.taken = int64_t(std::time(nullptr));
  std::vector<uint8_t> bytes = recovery::encode(s, h);
  qzx_recovery_put(bytes.data(), int(bytes.size()));
}

void page_keeper::idle() {
  if (requested_ && session_copy_taken()) {
    requested_ = false;
    // Must come before the swap below, which can move this state from capture_ to kept_.
    if (share_pending_) {
      share_pending_ = false;
      std::vector<uint8_t> file = sheet_file(*capture_);
      qzx_page_shared(file.data(), int(file.size()));
    }
    bool same = kept_valid_ && std::memcmp(capture_.get(), kept_.get(), sizeof(session_state)) == 0;
    if (!session_unsaved()) {
      if (policy_.asking()) policy_.copy_dropped();  // taken for the share only
    } else {
      policy_.copy_came(same);
    }
    if (session_unsaved() && !same) {
      // No request is outstanding here, so the buffers can trade places; the next request passes
      // the new capture_.
      std::swap(capture_, kept_);
      kept_valid_ = true;
      store(*kept_);
    }
  }
  if (share_wanted_) {
    share_wanted_ = false;
    share_pending_ = true;
    // A copy already under way serves the share too; otherwise one is asked for without consulting
    // the policy.
    if (!requested_) {
      session_want_copy_soon(capture_.get());
      requested_ = true;
    }
  }
  if (session_unsaved()) seen_unsaved_ = true;
  if (!session_unsaved()) {
    // Saved: the copy goes. (Before a recovered state is put back the editor
    // is not unsaved yet: its copy stays.)
    if (kept_valid_ && seen_unsaved_) {
      qzx_recovery_drop();
      kept_valid_ = false;
    }
    return;
  }
  request(false);
}

void page_keeper::quiet() {
  if (session_unsaved()) request(true);
}

void page_keeper::request(bool quiet) {
  if (!policy_.should_ask(quiet)) return;
  session_want_copy_soon(capture_.get());
  requested_ = true;
}

void page_keeper::adopt(const session_state& s) {
  *kept_ = s;
  kept_valid_ = true;
  store(*kept_);
}

// Unlike idle, this drops the copy whatever seen_unsaved_ says, so an adopted one goes too.
void page_keeper::clean_end() {
  qzx_recovery_drop();
  kept_valid_ = false;
}

std::unique_ptr<session_state> offer_recovery(page_keeper& keeper) {
  std::vector<uint8_t> buf(1 << 20);
  double taken_ms = 0;
  for (;;) {
    int n = qzx_recovery_next(buf.data(), int(buf.size()), &taken_ms);
    if (n < 0) return nullptr;
    auto s = std::make_unique<session_state>();
    recovery::copy_heading h;
    std::string why = recovery::decode(buf.data(), size_t(n), s.get(), &h);
    if (!why.empty()) {
      std::fprintf(stderr, "qzx: recovery copy refused: %s\n", why.c_str());
      qzx_recovery_refuse(why.c_str());
      continue;
    }
    std::vector<uint32_t> picture = recovery::screen_picture(*s);
    qzx_page_present(picture.data());
    int answer = qzx_recovery_ask(taken_ms);
    if (answer == 1) {
      keeper.adopt(*s);  // this tab's copy first, then the old one goes
      qzx_recovery_forget();
      return s;
    }
    // Answer 2 leaves the copy stored; either way the loop goes on to the next.
    if (answer == 0) qzx_recovery_forget();
  }
}

}  // namespace web_front
