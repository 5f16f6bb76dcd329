// The machine's host in a browser tab: paces virtual time to the wall clock,
// yielding to the browser while virtual time is ahead; turns the canvas's key
// events into PC key events, presents frames and feeds the speaker.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/held_keys.h"
#include "platform/keys.h"
#include "platform/machine.h"

namespace web_front {

class page_keeper;

class page_host : public pc::host_hooks {
 public:
  page_host();
  ~page_host() override;
  page_host(const page_host&) = delete;
  page_host& operator=(const page_host&) = delete;

  void pace(pc::ns_t now) override;
  pc::ns_t halt(pc::ns_t now, pc::ns_t until) override;
  void speaker(bool on, double hz) override;
  void std_out(const char* data, size_t n) override;
  bool disk_changed(pc::disk_change what, const char* path, const char* to) override;
  bool disk_space(uint64_t* free_bytes, uint64_t* total_bytes) override;

  // From the page's event handlers, while the machine waits in pace.
  bool key(const char* code, bool down);  // true when the PC takes the key
  void blur();
  const std::string& output() const { return output_; }
  // Looks after the recovery copy whenever the tab yields.
  void set_keeper(page_keeper* k) { keeper_ = k; }

 private:
  struct key_change {
    pc::pc_key key;
    bool down;
  };
  void keep_pace(pc::ns_t now, bool show);  // show: a changed picture may show
  bool deliver_keys();                      // true when there were keys (or a blur)
  bool maybe_present();   // of a changed picture; false: it waits for the browser frame
  void wait(pc::ns_t t);  // lets the browser run; a key or a blur ends it early
  pc::ns_t wall_ns() const;
  pc::ns_t lead_ns() const;  // how far virtual time is ahead of the wall clock

  double wall_base_ms_;
  pc::ns_t virtual_base_ = 0;
  pc::ns_t now_ = 0;
  pc::ns_t last_yield_ = 0;
  pc::ns_t paced_waited_ = 0, paced_virtual_ = 0;  // at the last pace
  std::deque<key_change> keys_;
  bool blurred_ = false;
  bool took_keys_ = false;  // since the last halt began
  bool halted_ = false;     // the program has waited for something
  pc::ns_t granted_ = 0;    // the last halt let virtual time pass up to here
  pc::held_keys held_;
  std::vector<uint32_t> frame_;
  std::string output_;
  page_keeper* keeper_ = nullptr;
};

}  // namespace web_front
