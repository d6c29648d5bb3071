// Runs part of a test in a forked child process and collects how it ended.
#pragma once

#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Forks a child that runs fn and exits with its result; returns the child's id.
inline pid_t StartChild(const std::function<int()>& fn) {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(fn());
    return pid;
}

// Waits for the child: its exit status, 128 + the signal that ended it, or -1.
inline int WaitChild(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Whether this program (and so the programs of its build tree it starts) runs under a
// sanitizer.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
constexpr bool kUnderSanitizer = true;
#else
constexpr bool kUnderSanitizer = false;
#endif
#else
constexpr bool kUnderSanitizer = false;
#endif

// Sanitizers reserve terabytes of address space, so an address-space limit means nothing
// under them.
constexpr bool kAddressLimitWorks = !kUnderSanitizer;

// The address space the process uses now, in bytes (0 when unknown).
inline unsigned long long AddressSpaceInUse() {
    unsigned long long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%llu", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    return pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
}

// Runs fn in a child that may use at most cpuSeconds of processor time (else it is killed
// with SIGXCPU/SIGKILL) and, when extraBytes is not 0 and the limit means something, at most
// extraBytes more address space than the parent has now (else allocations fail). Returns
// what WaitChild gives.
inline int RunLimited(const std::function<int()>& fn, unsigned cpuSeconds,
                      unsigned long long extraBytes = 0) {
    const unsigned long long base = AddressSpaceInUse();
    return WaitChild(StartChild([&] {
        const rlimit cpu{cpuSeconds, cpuSeconds + 1};
        ::setrlimit(RLIMIT_CPU, &cpu);
        if (extraBytes != 0 && kAddressLimitWorks && base != 0) {
            const rlimit as{base + extraBytes, base + extraBytes};
            ::setrlimit(RLIMIT_AS, &as);
        }
        try {
            return fn();
        } catch (...) {
            return 99;
        }
    }));
}

} // namespace testsupport
