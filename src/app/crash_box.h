// The crash message box, shown by a fresh start of the program that the crash handler launches.
#pragma once

// When this start of the program is the crash box, shows it and returns true; the caller ends.
bool show_crash_box_if_asked(int argc, char** argv);
