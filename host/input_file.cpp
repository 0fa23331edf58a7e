#include "host/input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/counted.hpp"
#include "host/shown_path.hpp"

namespace host {

namespace {

constexpr size_t kBufferBytes = 0x10000;

[[noreturn]] void fail(const std::string& path, const char* what, int error) {
    throw InputError(shownPath(path) + ": " + what + ": " + std::strerror(error));
}

int openForReading(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) fail(path, "cannot open", errno);
    struct stat st {};
    // Opening a directory for reading succeeds, so it is refused here. A failing fstat is passed
    // over and left to the reads.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        fail(path, "cannot read", EISDIR);
    }
    return fd;
}

// read() with EINTR retried; a failure throws naming the path.
size_t readSome(int fd, char* into, size_t bytes, const std::string& path) {
    while (true) {
        const ssize_t n = ::read(fd, into, bytes);
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) fail(path, "cannot read", errno);
    }
}

}  // namespace

std::vector<uint8_t> readFileAtMost(const std::string& path, size_t limit, const char* what) {
    const int fd = openForReading(path);
    auto tooLarge = [&](const std::string& size) {
        ::close(fd);
        throw InputError(shownPath(path) + ": " + size + " is too large for " + what + " (at most " + counted(limit, "byte") + ")");
    };
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > limit)
        tooLarge("file of " + counted(static_cast<uint64_t>(st.st_size), "byte"));
    std::vector<uint8_t> bytes;
    char chunk[kBufferBytes];
    while (true) {
        size_t n = 0;
        try {
            n = readSome(fd, chunk, sizeof chunk, path);
        } catch (...) {
            ::close(fd);
            throw;
        }
        if (n == 0) break;
        if (bytes.size() + n > limit) tooLarge("more than " + counted(limit, "byte"));
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return bytes;
}

LineInput::LineInput(const std::string& path) : name_(path == "-" ? "standard input" : path) {
    if (path == "-") {
        fd_ = STDIN_FILENO;
    } else {
        fd_ = openForReading(path);
        owned_ = true;
    }
    buffer_.resize(kBufferBytes);
}

LineInput::~LineInput() {
    // Standard input was not opened here and stays open.
    if (owned_) ::close(fd_);
}

bool LineInput::fill() {
    // Overwrites the buffer, so it may be called only when at_ has reached end_.
    at_ = 0;
    end_ = readSome(fd_, buffer_.data(), buffer_.size(), name_);
    return end_ > 0;
}

// `any` tells a last line without '\n' from the end of the file: "a\nb" gives "a", "b", then
// false. `cap` must be above 0, or the call returns true without advancing.
bool LineInput::next(std::string& line, size_t cap) {
    line.clear();
    bool any = false;
    while (true) {
        if (at_ == end_ && !fill()) return any;
        any = true;
        const char* from = buffer_.data() + at_;
        const size_t room = cap - line.size();
        const size_t avail = std::min(end_ - at_, room);
        const void* nl = std::memchr(from, '\n', avail);
        if (nl != nullptr) {
            const size_t n = static_cast<size_t>(static_cast<const char*>(nl) - from);
            line.append(from, n);
            at_ += n + 1;
            return true;
        }
        line.append(from, avail);
        at_ += avail;
        // What follows the cut comes back as the next line: with cap 3, "abcdef\n" gives "abc",
        // "def" and "". Returning here also keeps cap - line.size() from wrapping.
        if (line.size() == cap) return true;
    }
}

}  // namespace host
