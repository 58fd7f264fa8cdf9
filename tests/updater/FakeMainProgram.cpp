// Stands in for a running main program in the updater's tests: it runs until it is ended. Asked to
// end (SIGTERM), it creates the file named by its argument and ends; with --stubborn it ignores the
// request and must be ended by force; with --uid N it runs on as that user. It writes "ready" once it
// listens for the request.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char* g_marker = nullptr;

void closeOnRequest(int)
{
    if (g_marker) {
        const int fd = ::open(g_marker, O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            ::close(fd);
    }
    ::_exit(0);
}

} // namespace

int main(int argc, char* argv[])
{
    bool stubborn = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--stubborn") == 0)
            stubborn = true;
        else if (std::strcmp(argv[i], "--uid") == 0 && i + 1 < argc) {
            if (::setuid(uid_t(std::atoi(argv[++i]))) != 0)
                return 1;
        } else
            g_marker = argv[i];
    }
    std::signal(SIGTERM, stubborn ? SIG_IGN : closeOnRequest);
    const char ready[] = "ready\n";
    if (::write(STDOUT_FILENO, ready, sizeof ready - 1) < 0)
        return 1;
    for (;;)
        ::pause();
}
