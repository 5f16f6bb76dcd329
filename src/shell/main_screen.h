// The main screen on the screen page.
#pragma once

void draw_main_screen();
void draw_edit_frame();
void show_file_name();
