// The directory browser's list of entries and the files subsystem's reset.
#include "files/listing.h"

#include <cstdio>
#include <cstring>

#include "files/files.h"
#include "files/files_internal.h"
#include "platform/dos.h"

file_list listing;

void listing_reset() { memset(&listing, 0, sizeof listing); }

void files_reset() {
  listing_reset();
  pcx_reset();
}

// Does not check for room: the caller must keep count below max_entries. A name of 9 or more
// characters is refused, as the field holds 8 and the terminator.
static bool add_entry(const char* name, size_t length, const char* info) {
  if (length >= sizeof listing.entry[0].name) return false;
  list_entry& e = listing.entry[listing.count++];
  memset(&e, 0, sizeof e);
  memcpy(e.name, name, length);
  memcpy(e.info, info, strnlen(info, sizeof e.info - 1));  // e was zeroed: stays terminated
  return true;
}

void list_directory(int16_t format) {
  listing.count = 0;
  listing.files = 0;
  dos::find_t f;
  // Directories: "*" matches the names without an extension; only plain
  // directory entries are kept, "." left out.
  for (int rc = dos::find_first("*", dos::attr_directory, &f); rc == dos::ok;
       rc = dos::find_next(&f)) {
    // A search with the directory attribute also returns ordinary files, which the exact
    // comparison drops. ".." passes and is the way up to the parent.
    if (strcmp(f.name, ".") == 0 || f.attrib != dos::attr_directory) continue;
    add_entry(f.name, strnlen(f.name, sizeof f.name), "<dir>");
    // A list filled by directories ends here with files still 0; otherwise at least one place is
    // left for the file search.
    if (listing.count >= max_entries) return;
  }
  const char* pattern = format == format_pcx ? "*.pcx" : "*.qzx";
  for (int rc = dos::find_first(pattern, dos::attr_archive, &f); rc == dos::ok;
       rc = dos::find_next(&f)) {
    char size[12];
    snprintf(size, sizeof size, "%lu", static_cast<unsigned long>(f.size));
    // The name is cut at its dot, so PIC.QZX is stored as PIC; the dialogs add the extension again
    // from the format.
    const char* dot = static_cast<const char*>(memchr(f.name, '.', sizeof f.name));
    size_t length = dot ? size_t(dot - f.name) : strnlen(f.name, sizeof f.name);
    // With at most 8 characters add_entry cannot refuse the name, so files can be counted without
    // testing its result.
    if (length > 8) length = 8;
    add_entry(f.name, length, size);
    listing.files++;
    if (listing.count >= max_entries - 1) return;
  }
}

// A file's info holds only decimal digits, so it never equals the directory mark.
bool is_directory(const list_entry& e) { return strcmp(e.info, "<dir>") == 0; }
