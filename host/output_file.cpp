#include "host/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "host/shown_path.hpp"

namespace host {

namespace {

// Linux's own bound on links followed in one lookup.
constexpr int kMaxLinkHops = 40;

[[noreturn]] void fail(const std::string& name, const char* what, int error) {
    throw std::runtime_error(name + ": " + what + ": " + std::strerror(error));
}

// The directory part of a path with its slash ("" for a bare name).
std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The path with every symbolic link along its last component followed; a
// path that does not exist (a dangling link's target) is returned as is.
std::string followLinks(const std::string& path) {
    std::string at = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
        if (n < 0) fail(shownPath(path), "cannot read the symbolic link", errno);
        const std::string next(target.data(), static_cast<size_t>(n));
        at = next.starts_with('/') ? next : directoryOf(at) + next;
    }
    fail(shownPath(path), "cannot follow the symbolic link", ELOOP);
}

// Opens an existing file for writing and writes the bytes into it.
void writeInPlace(const std::string& target, int flags, std::span<const uint8_t> bytes, const std::string& name) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | flags);
    if (fd < 0) fail(name, "cannot open for writing", errno);
    try {
        writeAll(fd, bytes, name);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0) fail(name, "cannot write", errno);
}

// The bytes in a temporary file beside `target`, renamed over it; `old` is
// the file replaced, if there is one.
void replaceAtomically(const std::string& target, const struct stat* old, std::span<const uint8_t> bytes,
                       const std::string& name) {
    std::string tmp = target + ".tmpXXXXXX";
    std::vector<char> pattern(tmp.begin(), tmp.end());
    pattern.push_back('\0');
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) fail(name, "cannot create a temporary file beside it", errno);
    tmp = pattern.data();
    auto undo = [&](const char* what, int error) {
        ::close(fd);
        ::unlink(tmp.c_str());
        fail(name, what, error);
    };
    try {
        writeAll(fd, bytes, name);
    } catch (...) {
        ::close(fd);
        ::unlink(tmp.c_str());
        throw;
    }
    mode_t mode = 0;
    if (old != nullptr) {
        mode = old->st_mode & 07777;
        // Only root may give a file away; anyone else keeps the new file's owner.
        if ((old->st_uid != ::geteuid() || old->st_gid != ::getegid()) && ::fchown(fd, old->st_uid, old->st_gid) != 0 &&
            errno != EPERM)
            undo("cannot keep the file's owner", errno);
    } else {
        // mkstemp makes the file private; a new file gets the usual permissions.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) undo("cannot set permissions", errno);
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(tmp.c_str());
        fail(name, "cannot write", e);
    }
    if (std::rename(tmp.c_str(), target.c_str()) != 0) {
        const int e = errno;
        ::unlink(tmp.c_str());
        fail(name, "cannot rename the finished file into place", e);
    }
}

}  // namespace

void writeAll(int fd, std::span<const uint8_t> bytes, const std::string& name) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(name, "cannot write", errno);
        if (n == 0)
            throw std::runtime_error(name + ": short write: " + std::to_string(done) + " of " +
                                     std::to_string(bytes.size()) + " bytes written");
        done += static_cast<size_t>(n);
    }
}

void writeFileWhole(const std::string& path, std::span<const uint8_t> bytes) {
    const std::string target = followLinks(path);
    const std::string name = target == path ? shownPath(path) : shownPath(path) + " (link to " + shownPath(target) + ")";
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        if (errno != ENOENT) fail(name, "cannot write", errno);
        replaceAtomically(target, nullptr, bytes, name);
    } else if (S_ISDIR(st.st_mode)) {
        fail(name, "cannot write", EISDIR);
    } else if (!S_ISREG(st.st_mode)) {
        writeInPlace(target, 0, bytes, name);  // a device or a pipe: no truncation, no temporary file
    } else if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        fail(name, "cannot write", errno);
    } else if (st.st_nlink > 1) {
        writeInPlace(target, O_TRUNC, bytes, name);
    } else {
        replaceAtomically(target, &st, bytes, name);
    }
}

}  // namespace host
