// The command palette (Ctrl+K): a search box near the top of the main window that runs a command
// or presses a toolbar tool.
#pragma once

struct ShellResources;

// While the palette is open: applies this frame's keys, draws it in front of the windows and runs
// the chosen command.
void draw_command_palette(ShellResources& shell);
