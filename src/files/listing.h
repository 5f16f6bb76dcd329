// The directory browser's list: directories first, then the matching files,
// in the order DOS returns them.
#pragma once

#include <cstdint>

inline constexpr int max_entries = 256;

struct list_entry {
  char name[9];   // the name before its extension
  char info[11];  // "<dir>" or the file's size in decimal (up to 10 digits)
};

struct file_list {
  list_entry entry[max_entries];
  int16_t count;  // entries in the list
  int16_t files;  // of them files
};
extern file_list listing;

// Fill the list from the current directory, files of the given format.
void list_directory(int16_t format);
bool is_directory(const list_entry& e);
