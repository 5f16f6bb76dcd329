// The main screen on the screen page.
#pragma once

void draw_main_screen();
void show_file_name();
