// Output files as command-line users expect them to be written:
// - a symbolic link is followed and its target written (a dangling link
//   creates its target);
// - a regular file is replaced atomically: the bytes go to a temporary file
//   beside it, which takes the old file's permission bits (and owner, where
//   allowed) and is renamed over it once complete. A file that may not be
//   written is refused, not replaced. A regular file with more than one
//   hard link is rewritten in place instead, so that every name sees the
//   new bytes;
// - anything else that exists (a device, a named pipe) is opened and
//   written directly; a failed or short write is an error.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace host {

// Throws std::runtime_error naming the whole path and the cause; a regular
// file replaced atomically is then left as it was.
void writeFileWhole(const std::string& path, std::span<const uint8_t> bytes);

// All of `bytes` to an open descriptor; throws naming `name` and the cause.
void writeAll(int fd, std::span<const uint8_t> bytes, const std::string& name);

}  // namespace host
