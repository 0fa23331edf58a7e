// The EntryTable as data for callers on the native side: every slot with its
// operation, argument words and kinds, result kind, and the entry itself.
#pragma once
#include <array>
#include <cstdint>

#include "driver/port/port.hpp"

namespace drv {

using EntryFn = uint32_t (*)(port::ArgWords raw);
enum class ResultKind : uint8_t { None, Byte, Word, Far };

struct EntryInfo {
    uint8_t slot;
    const char* name;
    uint8_t words;
    const char* kinds;  // s signed, u unsigned, b byte, P far pointer
    ResultKind result;
    EntryFn fn;
};

inline constexpr int kEntryCount = 52;

}  // namespace drv

#define T3100_ENTRY(slot, name, words, kinds, result, ...) \
    extern "C" uint32_t op_##name(port::ArgWords raw);
#include "driver/frame/entry_list.def"
#undef T3100_ENTRY

namespace drv {

inline constexpr std::array<EntryInfo, kEntryCount> kEntryTable = {{
#define T3100_ENTRY(slot, name, words, kinds, result, ...) \
    {slot, #name, words, kinds, ResultKind::result, &op_##name},
#include "driver/frame/entry_list.def"
#undef T3100_ENTRY
}};

// LoadEntry: reached by a far call to the image's first byte, 2 words.
extern "C" uint32_t op_LoadEntry(port::ArgWords raw);

}  // namespace drv

namespace drv {

// The first slot whose operation has this name, or -1.
constexpr int findEntry(const char* name) {
    for (const EntryInfo& e : kEntryTable) {
        int i = 0;
        while (e.name[i] != 0 && e.name[i] == name[i]) ++i;
        if (e.name[i] == 0 && name[i] == 0) return e.slot;
    }
    return -1;
}

}  // namespace drv

namespace drv {

// Words the argument kinds of an entry occupy: a far pointer two, others one.
constexpr int wordsOfKinds(const char* kinds) {
    int n = 0;
    for (int i = 0; kinds[i] != 0; ++i) n += kinds[i] == 'P' ? 2 : 1;
    return n;
}

constexpr bool kindsMatchWords() {
    for (const EntryInfo& e : kEntryTable)
        if (wordsOfKinds(e.kinds) != e.words) return false;
    return true;
}
static_assert(kindsMatchWords(), "an entry's argument kinds must add up to its word count");

}  // namespace drv
