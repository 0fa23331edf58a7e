// Input files read with a bound on what they may hold, so that no input
// (a device without end, a file too large to mean anything) can take the
// host's memory. Every fault names the whole path and its cause.
#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace host {

class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole file, refused with its size once it holds more than `limit`
// bytes (a regular file before any byte is read): "PATH: file of N bytes is
// too large for WHAT (at most LIMIT bytes)".
std::vector<uint8_t> readFileAtMost(const std::string& path, size_t limit, const char* what);

// A file ("-": standard input) read one line at a time.
class LineInput {
public:
    explicit LineInput(const std::string& path);
    ~LineInput();
    LineInput(const LineInput&) = delete;
    LineInput& operator=(const LineInput&) = delete;

    // The next line without its '\n', cut after `cap` bytes (the rest of a
    // longer line is not read); false at the end of the file.
    bool next(std::string& line, size_t cap);

private:
    bool fill();

    std::string name_;
    int fd_ = -1;
    bool owned_ = false;
    std::vector<char> buffer_;
    size_t at_ = 0, end_ = 0;
};

}  // namespace host
