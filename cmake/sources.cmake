# The source files of every level (docs/design.md, "Levels"), one list a
# level, paths from the top of the tree: the native build (CMakeLists.txt),
# the Windows build (cmake/windows) and the browser build (cmake/web) all
# make their programs from these lists. Files named for a host come in the form of
# QZX_HOST (posix or win32), which the including build sets first. A new
# source file is added to its level's list here.

# The PC: clock, VGA, keyboard controller, BIOS, DOS, speaker.
set(QZX_SOURCES_platform
  src/platform/bios.cpp src/platform/bios_keyboard.cpp src/platform/default_palette.cpp
  src/platform/dos_dir_cache.cpp src/platform/dos_disk.cpp src/platform/dos_files.cpp
  src/platform/dos_find.cpp src/platform/dos_memory.cpp src/platform/dos_misc.cpp
  src/platform/dos_names.cpp src/platform/keyboard_controller.cpp src/platform/keys.cpp
  src/platform/machine.cpp src/platform/pit.cpp src/platform/vga_copy.cpp src/platform/vga_dac.cpp
  src/platform/vga_memory.cpp src/platform/vga_ports.cpp src/platform/vga_scan.cpp
  src/platform/host_fs_${QZX_HOST}.cpp)
# Planar graphics over the VGA.
set(QZX_SOURCES_graphics
  src/graphics/blocks.cpp src/graphics/lines.cpp src/graphics/pages.cpp src/graphics/palette.cpp)
# The editor's base: its keyboard handler, text and panels, settings, tones.
set(QZX_SOURCES_base
  src/base/dialog.cpp src/base/keyboard.cpp src/base/rest.cpp src/base/state.cpp src/base/text.cpp
  src/base/timer.cpp src/base/tone.cpp)
# The editor's subsystems: cell and files over the base, colour over the
# cell, the sheet editor over the cell and the files.
set(QZX_SOURCES_cell src/cell/edit_size.cpp src/cell/edit_window.cpp src/cell/shift_flip.cpp)
set(QZX_SOURCES_colour
  src/colour/colour_change.cpp src/colour/pick_tools.cpp src/colour/rgb_change.cpp
  src/colour/window.cpp)
set(QZX_SOURCES_files
  src/files/delete_dialog.cpp src/files/file_io.cpp src/files/listing.cpp src/files/load_dialog.cpp
  src/files/page_file.cpp src/files/pcx.cpp src/files/save_dialog.cpp)
set(QZX_SOURCES_sheet src/sheet/font_animation.cpp src/sheet/marks.cpp src/sheet/sheet_editor.cpp)
# The top: program entry, main loop and screen, quit, key speed, interface
# files, the reset of every subsystem.
set(QZX_SOURCES_shell
  src/shell/interface.cpp src/shell/key_speed.cpp src/shell/main_screen.cpp src/shell/program.cpp
  src/shell/quit.cpp src/shell/reset.cpp src/shell/session.cpp src/shell/snapshot.cpp)
# The editor's levels, lowest first.
set(QZX_EDITOR_LEVELS platform graphics base cell colour files sheet shell)

# The host programs' safe replacement of a file.
set(QZX_SOURCES_host src/host/replace_${QZX_HOST}.cpp)
# The recovery copies: their file format and policy (the window and the
# browser), and the store that keeps them on disk (the window).
set(QZX_SOURCES_recovery_copy src/frontend/recovery/copy_file.cpp src/frontend/recovery/policy.cpp)
set(QZX_SOURCES_recovery ${QZX_SOURCES_recovery_copy} src/frontend/recovery/store_${QZX_HOST}.cpp)
# The script language of qzx-replay.
set(QZX_SOURCES_script_write src/frontend/script/write.cpp)
set(QZX_SOURCES_script src/frontend/script/read.cpp ${QZX_SOURCES_script_write})
# The session recorder of the window and the browser.
set(QZX_SOURCES_record src/frontend/record/recorder.cpp)
# qzx-replay: its runs, frames and outputs, and its command line.
set(QZX_SOURCES_replay
  src/frontend/replay/frames.cpp src/frontend/replay/output.cpp src/frontend/replay/run.cpp
  src/frontend/replay/speaker.cpp src/frontend/replay/timelapse.cpp)
set(QZX_SOURCES_replay_main src/frontend/replay/main.cpp)
# qzx, the window; its overlays draw with the glyphs the interface files are
# made from, its colour cycling rotates the palette with the format library's
# own rule (that file alone: no image codecs in the window).
set(QZX_SOURCES_sdl
  tools/mkfont_glyphs.cpp src/formats/cycles.cpp src/frontend/sdl/close.cpp
  src/frontend/sdl/controls.cpp src/frontend/sdl/cycling.cpp src/frontend/sdl/cycling_overlay.cpp
  src/frontend/sdl/ending.cpp src/frontend/sdl/event_wait.cpp src/frontend/sdl/help.cpp
  src/frontend/sdl/host.cpp src/frontend/sdl/journal.cpp src/frontend/sdl/keeper.cpp
  src/frontend/sdl/key_latch.cpp src/frontend/sdl/main.cpp src/frontend/sdl/overlay.cpp
  src/frontend/sdl/process_${QZX_HOST}.cpp
  src/frontend/sdl/recover.cpp src/frontend/sdl/sound.cpp src/frontend/sdl/window.cpp
  src/frontend/sdl/x_errors.cpp)
# The browser page's editor.
set(QZX_SOURCES_web
  src/frontend/web/host.cpp src/frontend/web/main.cpp src/frontend/web/recovery.cpp)

# The DOS programs (scripts/dos.sh): the platform's calls on the real PC in
# place of the emulated machine, under the editor's levels from graphics to
# shell (less shell/session.cpp, the emulated machine's side of the host);
# QZX.EXE's and QZXINI.EXE's own parts.
set(QZX_SOURCES_dos
  src/dos/pc_real.cpp src/dos/dos_real.cpp src/dos/start.cpp src/dos/runtime.cpp)
set(QZX_SOURCES_dos_qzx src/dos/main_qzx.cpp)
set(QZX_SOURCES_dos_qzxini
  src/dos/runtime.cpp src/dos/dos_real.cpp src/dos/start.cpp src/dos/qzxini.cpp)

# qzxini, which sets the editor's font directory.
set(QZX_SOURCES_installer src/installer/qzxini.cpp src/installer/host_${QZX_HOST}.cpp)

# qzx-convert's format library; its page file writer (with the colour
# conversion) is also the browser's, for share links.
set(QZX_SOURCES_formats_page_file src/formats/page_file.cpp src/formats/colour.cpp)
set(QZX_SOURCES_formats
  ${QZX_SOURCES_formats_page_file} src/formats/aseprite.cpp src/formats/cycles.cpp
  src/formats/exports.cpp src/formats/fonts.cpp src/formats/gif.cpp src/formats/inflate.cpp
  src/formats/lbm.cpp src/formats/palette_files.cpp src/formats/pcx.cpp src/formats/png.cpp
  src/formats/regions.cpp src/formats/tiles.cpp src/formats/tmx.cpp)
# qzx-convert, the command line over the format library.
set(QZX_SOURCES_convert
  src/convert/batch.cpp src/convert/convert.cpp src/convert/files_${QZX_HOST}.cpp
  src/convert/format_table.cpp src/convert/help.cpp src/convert/info.cpp src/convert/main.cpp
  src/convert/options.cpp src/convert/shown.cpp src/convert/signals_${QZX_HOST}.cpp
  src/convert/watch.cpp)

# The lists above as absolute paths: qzx_source_paths(OUT ROOT NAME...) sets
# OUT to the files of the lists QZX_SOURCES_NAME, under the tree ROOT.
function(qzx_source_paths out root)
  set(all)
  foreach(name ${ARGN})
    foreach(f ${QZX_SOURCES_${name}})
      list(APPEND all "${root}/${f}")
    endforeach()
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()
