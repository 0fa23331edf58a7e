// The operations' reference: what each slot of the EntryTable does, with its
// arguments by name and meaning, read from driver/frame/entry_list.def. It
// needs nothing but that list, so a build that has no driver (the reference
// files' generator) can write it too.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace host::ops {

struct ArgumentDoc {
    const char* name;
    bool written;  // a far pointer whose target the operation writes: the tool supplies it
    const char* meaning;
};

struct OperationDoc {
    int slot;
    const char* name;
    const char* kinds;    // one letter per argument: s signed, u unsigned, b byte, P far pointer
    const char* result;   // None, Byte, Word or Far
    const char* summary;  // what it does
    const char* returns;  // what its result holds; empty without a result
    const char* position; // what it does with the current position
    std::span<const ArgumentDoc> arguments;

    char kindOf(size_t argument) const { return kinds[argument]; }
};

// Every slot, in slot order.
std::span<const OperationDoc> operations();
// The first slot's entry of that name, or null.
const OperationDoc* find(std::string_view name);

// "signed", "unsigned", "byte", "far pointer".
const char* kindName(char kind);

// The arguments a script writes (those the tool supplies left out), their
// names separated by blanks: "x y radiusX radiusY style".
std::string scriptArguments(const OperationDoc& op);

// `t3100 ops`: one line per slot. `t3100 ops NAME`: the entry in full.
std::string listing();
std::string entryText(const OperationDoc& op);
// The whole reference as JSON (an array of operations) and as the Markdown
// of docs/operations.md.
std::string json();
std::string markdown();

// The name among `names` nearest to `word` (edit distance, letter case
// counting little), when it is near enough to be what was meant.
std::optional<std::string> nearestName(std::string_view word, std::span<const std::string_view> names);
// The same among the operations' names.
std::optional<std::string> nearestOperation(std::string_view word);

}  // namespace host::ops
