#include "app/run.h"

int main() {
    run();
    return 0;
}
