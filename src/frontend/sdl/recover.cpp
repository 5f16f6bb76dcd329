#include "frontend/sdl/recover.h"

#include <SDL.h>

#include <cstdio>
#include <ctime>

#include "frontend/sdl/ending.h"
#include "platform/host_fs.h"

namespace sdl_front {

namespace {

using namespace question_colours;
constexpr uint8_t sc_esc = pc::key("Esc").code, sc_enter = pc::key("Enter").code,
                  sc_left = pc::key("Left").code, sc_right = pc::key("Right").code,
                  sc_tab = pc::key("Tab").code, sc_r = pc::key("R").code, sc_d = pc::key("D").code,
                  sc_k = pc::key("K").code;

// A panel across the layer from row `first_row` to `last_row`.
constexpr int panel_x0 = 8, panel_x1 = 311;
constexpr int panel_top(int first_row) { return first_row * text_layer::cell_h - 6; }
constexpr int panel_bottom(int last_row) { return (last_row + 1) * text_layer::cell_h + 4; }

// Rows 6 to 12: the text from row 7, the buttons on row 11.
constexpr question_look look = {.x0 = panel_x0,
                                .y0 = panel_top(6),
                                .x1 = panel_x1,
                                .y1 = panel_bottom(12),
                                .column = 3,
                                .first_row = 7,
                                .button_row = 11,
                                .button_width = 12,
                                .button_column = {6, 22}};

}  // namespace

void recover_question::draw(text_layer& layer) const {
  const int chosen = second_chosen_ ? 1 : 0;
  if (!confirming_) {
    std::vector<std::string> lines = {"RECOVER THE UNSAVED WORK OF", when_ + "?"};
    if (older_ > 0)
      lines.push_back(std::to_string(older_) +
                      (older_ == 1 ? " OLDER COPY IS" : " OLDER COPIES ARE") + " KEPT FOR LATER.");
    draw_question(layer, look, lines, {"RECOVER", "DISCARD"}, chosen);
  } else {
    draw_question(layer, look,
                  {"DELETE THE UNSAVED WORK OF", when_ + "?", "IT CANNOT BE BROUGHT BACK."},
                  {"KEEP IT", "DELETE"}, chosen);
  }
}

bool recover_question::key(overlay_key k) {
  switch (k.code) {
    case sc_left:
    case sc_right:
    case sc_tab:
      second_chosen_ = !second_chosen_;
      return true;
    case sc_r:
      if (confirming_) return true;
      result_ = recover;
      return false;
    case sc_k:
      if (!confirming_) return true;
      confirming_ = false;
      return true;
    case sc_d:
      if (confirming_) {
        result_ = discard;
        return false;
      }
      confirming_ = true;
      second_chosen_ = false;
      return true;
    case sc_esc:
      if (!confirming_) {
        result_ = later;
        return false;
      }
      confirming_ = false;
      second_chosen_ = false;
      return true;
    case sc_enter:
      if (!confirming_) {
        if (!second_chosen_) {
          result_ = recover;
          return false;
        }
        confirming_ = true;
        second_chosen_ = false;
        return true;
      }
      if (second_chosen_) {
        result_ = discard;
        return false;
      }
      confirming_ = false;  // kept: back to the first question
      return true;
  }
  return true;
}

notice::notice(const std::vector<std::string>& lines, bool passive) : passive_(passive) {
  // Words wrapped to the panel's 36 columns.
  for (const std::string& line : lines) {
    std::string row;
    size_t at = 0;
    while (at < line.size()) {
      size_t end = line.find(' ', at);
      if (end == std::string::npos) end = line.size();
      std::string word = line.substr(at, end - at);
      while (word.size() > 36) {
        if (!row.empty()) rows_.push_back(row);
        rows_.push_back(word.substr(0, 36));
        word.erase(0, 36);
        row.clear();
      }
      if (!row.empty() && row.size() + 1 + word.size() > 36) {
        rows_.push_back(row);
        row.clear();
      }
      row += (row.empty() ? "" : " ") + word;
      at = end + 1;
    }
    if (!row.empty()) rows_.push_back(row);
  }
  if (rows_.size() > 14) rows_.resize(14);
}

void notice::draw(text_layer& layer) const {
  int rows = int(rows_.size()) + (passive_ ? 0 : 2);  // with a blank row and the hint
  int first = 10 - rows / 2;
  draw_panel(layer, panel_x0, panel_top(first), panel_x1, panel_bottom(first + rows - 1));
  for (size_t i = 0; i < rows_.size(); i++) layer.text(2, first + int(i), rows_[i], text_colour);
  if (!passive_) layer.text(2, first + rows - 1, "ANY KEY GOES ON", text_colour);
}

prompt_end show_prompt(window& win, const uint32_t* picture, overlay& o, int timeout_ms) {
  text_layer layer;
  o.draw(layer);
  win.set_overlay(layer.pixels());
  win.present(picture);
  Uint32 start = SDL_GetTicks();
  for (;;) {
    if (pending_forced_end().cause != end_cause::none) return prompt_end::signalled;
    if (timeout_ms >= 0 && SDL_GetTicks() - start >= Uint32(timeout_ms)) {
      win.set_overlay(nullptr);
      return prompt_end::timed_out;
    }
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, 100)) continue;
    switch (e.type) {
      case SDL_QUIT:
        return prompt_end::closed;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) return prompt_end::closed;
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          win.refresh();
        break;
      case SDL_KEYDOWN: {
        if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
          if (!e.key.repeat) win.toggle_fullscreen();
          break;
        }
        pc::pc_key k = pc::key_of_usage(e.key.keysym.scancode);
        if (k.code == 0 || e.key.repeat) break;
        bool open = o.key(k);
        if (!open) {
          win.set_overlay(nullptr);
          return prompt_end::answered;
        }
        o.draw(layer);
        win.set_overlay(layer.pixels());
        break;
      }
    }
  }
}

int offer_recovery(window& win, recovery::store& store, recovery_keeper& keeper,
                   std::unique_ptr<session_state>* out, journal_keys* journal,
                   std::vector<std::string>* notices) {
  auto ended = [](prompt_end e) {
    if (e == prompt_end::closed) return -1;
    if (e == prompt_end::signalled) return pending_forced_end().status;
    return 0;
  };
  std::vector<std::string> lines;
  if (!store.usable()) lines.push_back("no recovery copies will be kept: " + store.problem());
  std::vector<recovery::orphan> found = store.orphans(&lines);
  // One copy is read whole at a time: the newest that can be used, its
  // refusals joining the notice before its question. With no question to
  // follow, the notice holds nothing up: the window shows it over the editor
  // as it starts (*notices).
  auto state = std::make_unique<session_state>();
  size_t next = 0;
  auto claim_next = [&]() -> recovery::orphan* {
    while (next < found.size()) {
      recovery::orphan& o = found[next++];
      if (!store.claim(o, state.get(), &lines)) continue;
      // The keys since the copy: its journal, or the one of a copy that was
      // being put in place.
      uint64_t digest = state_digest(*state);
      *journal = {};
      std::string first = store.journal_of(o.name);
      if (!read_journal(first, digest, journal)) read_journal(first + "-next", digest, journal);
      if (!journal->cut.empty()) lines.push_back(journal->cut);
      return &o;
    }
    return nullptr;
  };
  for (recovery::orphan* o = claim_next();; o = claim_next()) {
    for (const std::string& line : lines) std::fprintf(stderr, "qzx: %s\n", line.c_str());
    if (!o) {
      *notices = lines;
      return 0;
    }
    if (!lines.empty()) {
      std::vector<uint32_t> black(320 * 200, 0);
      notice n(lines);
      lines.clear();
      if (int e = ended(show_prompt(win, black.data(), n, 8000))) return e;
    }
    std::vector<uint32_t> picture = recovery::screen_picture(*state);
    recover_question q(local_time(o->heading.taken), int(found.size() - next));
    if (int e = ended(show_prompt(win, picture.data(), q))) return e;
    if (q.result() == recover_question::recover) {
      // This run's copy first, then the old one goes; older ones stay.
      keeper.adopt(*state);
      store.discard(*o);
      *out = std::move(state);
      return 0;
    }
    if (q.result() != recover_question::discard) return 0;  // all kept for another time
    store.discard(*o);
  }
}

void replay_journal(const journal_keys& journal, window_host& host) {
  if (journal.keys.empty()) return;
  // At the times they came, since the machine's start, so that the timer's
  // ticks and the retrace fall as they did (the sheet editor's blink and the
  // font animation go by them); past the resumed editor's redraw of its
  // screen in any case.
  constexpr pc::ns_t settle = 200'000'000;
  pc::ns_t first = journal.keys.front().at, start = pc::now() + settle;
  pc::ns_t shift = first < start ? start - first : 0;
  bool held[2][128] = {};
  for (const replay::action& a : journal.keys) {
    uint8_t code = a.scancode;
    bool ext = a.extended, down = a.what == replay::action::press;
    held[ext][code & 0x7F] = down;
    pc::schedule(a.at + shift, [code, ext, down] { pc::key_event(code, ext, down); });
  }
  // Keys still down where the journal ends are not held in this run.
  pc::ns_t end = journal.keys.back().at + shift;
  constexpr pc::ns_t tap = 50'000'000;
  for (int ext = 0; ext < 2; ext++)
    for (uint8_t code = 0; code < 128; code++)
      if (held[ext][code])
        pc::schedule(end + tap, [code, ext] { pc::key_event(code, ext != 0, false); });
  host.run_ahead(end + tap + settle);
}

std::string local_time(int64_t seconds) {
  std::tm tm = dos::host_fs::local_time(seconds);
  char buf[32] = "?";
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

}  // namespace sdl_front
