#include "app/run.h"

void run() {}
