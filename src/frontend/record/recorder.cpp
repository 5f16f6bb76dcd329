/*
 * Writes a session down as heading lines followed by commands stamped with the time since begin().
 * The recorder stands in front of the window: it passes host calls on to window_ and notes those
 * that bear on the run. begin() has to come before any timed line, as it sets the start they count
 * from. Either ended() or finish() writes the closing line.
 */
#include "frontend/record/recorder.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "frontend/script/script.h"
#include "platform/dos_host.h"
#include "shell/session.h"

namespace record {

namespace {

session_recorder* g_recording = nullptr;  // the one whose session runs

}  // namespace

// A file that does not open leaves the reason in error_ and file_ null, which makes line() do
// nothing.
session_recorder::session_recorder(const std::string& path) : path_(path) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) error_ = std::strerror(errno);
}

session_recorder::~session_recorder() {
  // Only the recorder that begin() put in place takes the hook away, since the hook reaches it
  // through g_recording.
  if (g_recording == this) {
    g_recording = nullptr;
    session_copy_asked = nullptr;
  }
  if (!file_) return;
  std::fclose(file_);
  // Without begin() the file has no heading, so it is removed once closed.
  if (!begun_) std::remove(path_.c_str());
}

// Each line is flushed at once, so what came before a crash is in the file. The first failure sets
// failed_, which keeps the message from repeating.
void session_recorder::line(const std::string& text) {
  if (!file_ || failed_) return;
  if (std::fputs(text.c_str(), file_) >= 0 && std::fputc('\n', file_) != EOF &&
      std::fflush(file_) == 0)
    return;
  failed_ = true;
  std::fprintf(stderr, "qzx: cannot write the recording %s: %s; the session goes on unrecorded\n",
               path_.c_str(), std::strerror(errno));
}

void session_recorder::timed(const std::string& command) {
  line(replay::at_line(pc::now() - start_, command));
}

void session_recorder::begin(const pc::machine_config& cfg, const std::string& where) {
  begun_ = true;
  start_ = pc::now();
  std::time_t t = std::time(nullptr);
  char when[40] = "";
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", std::gmtime(&t));
  // With the error code, a directory that cannot be found gives an empty path instead of an
  // exception.
  std::error_code ec;
  std::string here = std::filesystem::current_path(ec).string();
  std::vector<std::string> notes;
  if (where.empty()) {
    notes = {"A QZX window session, recorded by qzx " QZX_VERSION " on " + std::string(when) + ".",
             "Replay it with qzx-replay in " + here,
             "as it was when the session began (the files the session read must be there)."};
  } else {
    notes = {"A QZX " + where + " session, recorded by qzx " QZX_VERSION " on " +
                 std::string(when) + ".",
             "Replay it with qzx-replay in a directory that holds the files of " +
                 dos::dos_path_of(here),
             "as they were when the session began (the files the session read must be there)."};
  }
  for (const std::string& l :
       replay::heading_lines(notes, dos::dos_path_of(here), session_font_dir(), cfg))
    line(l);
  // The window's requests for a recovery copy: the editor does work for each
  // (it takes the copy at its next rest), so they are part of the run.
  g_recording = this;
  session_copy_asked = [] { g_recording->timed(replay::copy_command()); };
}

void session_recorder::key_taken(uint8_t code, bool extended, bool down) {
  // Written before the window gets the key, so whatever it records in response comes after the
  // key's line.
  timed(replay::key_command(code, extended, down));
  window_->key_taken(code, extended, down);
}

bool session_recorder::disk_space(uint64_t* free_bytes, uint64_t* total_bytes) {
  if (!window_->disk_space(free_bytes, total_bytes)) return false;
  // Only a change from the previous answer is written; repeated equal answers add no line.
  if (*free_bytes != last_free_ || *total_bytes != last_total_)
    timed(replay::disk_free_command(*free_bytes, *total_bytes));
  last_free_ = *free_bytes;
  last_total_ = *total_bytes;
  return true;
}

// The window ends a run by throwing pc::program_exit from its pace or halt
// (a close, a signal): noted with the virtual time it happened at.
void session_recorder::ended(int status) {
  // Keeps finish() from writing a second ending.
  ended_ = true;
  timed(replay::end_command(status));
}

void session_recorder::pace(pc::ns_t now) {
  try {
    window_->pace(now);
  } catch (const pc::program_exit& e) {
    ended(e.status);
    // Thrown on, because the exception is what ends the run; the recorder only notes it.
    throw;
  }
}

pc::ns_t session_recorder::halt(pc::ns_t now, pc::ns_t until) {
  try {
    return window_->halt(now, until);
  } catch (const pc::program_exit& e) {
    ended(e.status);
    throw;
  }
}

void session_recorder::undo_asked(bool redo) { timed(replay::undo_command(redo)); }

void session_recorder::finish(int status) {
  if (!ended_) timed(replay::exit_command(status));
}

}  // namespace record
