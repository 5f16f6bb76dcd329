// What a DOS program of ours finds at start and leaves as it was: the
// current drive and directory, the IRQ vectors.
#pragma once

// Notes the current drive and directory (at program start).
void note_start();
// Puts them back and drops the program's IRQ handlers (before it ends).
void restore_start();
