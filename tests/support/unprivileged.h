#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>
#include <string>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace quilvane::testing {

#ifdef Q_OS_UNIX
// The user "nobody", whom a check runs as when the tests run as root; none without one.
inline std::optional<std::pair<uid_t, gid_t>> unprivilegedUser()
{
    if (const passwd *user = ::getpwnam("nobody"))
        return std::pair(user->pw_uid, user->pw_gid);
    return std::nullopt;
}

// Runs `check` where file permissions bind, and gives its result (0 when it held). Root passes
// every permission check, so as root the check runs in a child process that has become the user
// "nobody" for good; a non-root test runs it in place. None, with `reason` set, when no such
// user can be had: the caller skips then.
inline std::optional<int> runUnprivileged(const std::function<int()> &check, std::string *reason)
{
    if (::geteuid() != 0)
        return check();
    const auto user = unprivilegedUser();
    if (!user) {
        *reason = "running as root and there is no user \"nobody\" to drop to";
        return std::nullopt;
    }
    constexpr int cannotDrop = 125;
    const pid_t child = ::fork();
    if (child < 0) {
        *reason = "cannot start a child process";
        return std::nullopt;
    }
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(user->second) != 0
            || ::setuid(user->first) != 0 || ::setuid(0) == 0)
            ::_exit(cannotDrop);
        ::_exit(check());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        *reason = "the unprivileged child did not exit normally";
        return -1;
    }
    if (WEXITSTATUS(status) == cannotDrop) {
        *reason = "running as root and cannot drop to the user \"nobody\"";
        return std::nullopt;
    }
    return WEXITSTATUS(status);
}
#endif

} // namespace quilvane::testing
