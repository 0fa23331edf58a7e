// A script's calls packed into a few bytes each (a MoveTo line in about 11),
// so that a script of millions of lines is held whole before its first call
// is made without the memory of as many Calls. Every field of a Call is
// kept; a reader unpacks the calls one at a time into a Call it reuses.
//
//   const host::script::PackedScript s = host::script::readPacked(text);
//   Call c;
//   for (PackedCalls::Reader r(s.calls); !s.error && r.next(c);) session.run(c);
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "host/script_parser.hpp"

namespace host::script {

class PackedCalls {
public:
    void add(const Call& call);
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    void clear();

    class Reader {
    public:
        explicit Reader(const PackedCalls& calls) : calls_(calls) {}
        // The next call into `call`, whose buffers are reused; false after the last.
        bool next(Call& call);

    private:
        const PackedCalls& calls_;
        size_t block_ = 0, at_ = 0;
        int line_ = 0;
    };

private:
    // Blocks filled in turn, so that none is ever moved or copied.
    struct Block {
        std::unique_ptr<uint8_t[]> bytes;
        size_t used = 0, room = 0;
    };
    // Room for `bytes` more at the end of the last block.
    uint8_t* roomFor(size_t bytes);

    std::vector<Block> blocks_;
    size_t count_ = 0;
    int line_ = 0;  // of the last call added: lines are packed as steps
};

// A script read whole before its first call is made: its calls, or the
// fault that refuses it (and no calls).
struct PackedScript {
    std::optional<Error> error;
    PackedCalls calls;
};
PackedScript readPacked(const LineSource& next);
PackedScript readPacked(std::string_view text);

}  // namespace host::script
