#include "platform/os/open_document.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace os {

bool open_document(const std::string& target) {
    // A leading "-" would be read as an option by xdg-open; "--" is not understood by every
    // version of it, so such a target is refused instead.
    if (target.empty() || target.front() == '-') return false;
    std::string program = "xdg-open";
    std::string argument = target;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // xdg-open hands the document over and returns quickly; reap it so no zombie remains.
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace os
