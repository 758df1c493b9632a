// The application builder: creates the app, inserts every shared resource, registers the systems
// and runs the frame loop until the application ends.
#pragma once

void run();
