// The DOS memory manager (int 21h) and video BIOS (int 10h) of the emulated
// PC, plus the record of every service call. Both the native driver's port and
// the CPU emulator's interrupt hooks enter through Machine::int21/int10, so the
// two builds see the same services with the same results.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc/memory.hpp"
#include "pc/regs.hpp"

namespace pc {

struct ServiceCall {
    uint8_t interrupt;  // 0x21 or 0x10
    Regs in;
    Regs out;
};

// What the services keep is bounded, so that no driver can take the host's
// memory by calling them without end: DOS output (function 09h) per call and
// per run, and entries of the service log likewise. Past a bound the service
// does not run and the machine holds a fault naming the bound.
inline constexpr uint32_t kDosOutputPerCall = 0x10000;   // 64 KB
inline constexpr uint32_t kDosOutputPerRun = 0x100000;   // 1 MiB
inline constexpr uint32_t kServiceCallsPerCall = 4096;
inline constexpr uint32_t kServiceCallsPerRun = 0x100000;

struct MachineConfig {
    uint16_t firstArena = 0x0100;    // segment of the first arena header
    uint16_t memoryEnd = 0xA000;     // first segment past conventional memory
    uint16_t ownerPsp = 0x0080;      // owner written into allocated arenas
    uint8_t startVideoMode = 7;
    uint8_t startVideoPage = 0;
    uint32_t dosOutputPerCall = kDosOutputPerCall;
    uint32_t dosOutputPerRun = kDosOutputPerRun;
    uint32_t serviceCallsPerCall = kServiceCallsPerCall;
    uint32_t serviceCallsPerRun = kServiceCallsPerRun;
};

// DOS error codes used by the memory functions.
inline constexpr uint16_t kDosArenaDamaged = 7;
inline constexpr uint16_t kDosNoMemory = 8;
inline constexpr uint16_t kDosBadBlock = 9;
inline constexpr uint16_t kDosBadFunction = 1;

class Dos {
public:
    Dos(Memory& mem, const MachineConfig& cfg);
    // Writes a fresh chain: one free 'Z' arena from firstArena to memoryEnd.
    void reset();
    void int21(Regs& r);

    // Direct forms of the services (same effect as int21, no log entry).
    // On success return 0 and the segment through *seg; on failure the DOS
    // error code, and *largest gets the largest block that could be had.
    uint16_t allocate(uint16_t paragraphs, uint16_t* seg, uint16_t* largest);
    uint16_t release(uint16_t seg);
    uint16_t resize(uint16_t seg, uint16_t paragraphs, uint16_t* largest);

    struct Arena {
        uint16_t header;  // segment of the arena header
        char type;        // 'M' or 'Z'
        uint16_t owner;   // 0 = free
        uint16_t size;    // paragraphs, header excluded
        bool operator==(const Arena&) const = default;
    };
    // The chain as it stands; empty with *damaged set when a header is bad.
    std::vector<Arena> arenas(bool* damaged = nullptr) const;
    uint16_t largestFree() const;

    const std::string& output() const { return output_; }
    void clearOutput() {
        output_.clear();
        callOutputStart_ = 0;
    }
    // The output of one call counts from here.
    void beginCall() { callOutputStart_ = output_.size(); }
    // Set when a print stopped at a bound: the bound's description.
    const std::string& outputFault() const { return outputFault_; }
    void clearOutputFault() { outputFault_.clear(); }

private:
    void print(uint16_t seg, uint16_t off);

    Memory& mem_;
    MachineConfig cfg_;
    std::string output_;
    size_t callOutputStart_ = 0;
    std::string outputFault_;
};

class VideoBios {
public:
    VideoBios(Memory& mem, const MachineConfig& cfg);
    void reset();
    void int10(Regs& r);

    uint8_t mode() const { return mode_; }
    uint8_t page() const { return page_; }
    uint8_t cursorRow(uint8_t page) const { return cursorRow_[page & 7]; }
    uint8_t cursorColumn(uint8_t page) const { return cursorCol_[page & 7]; }
    // True while mode 74h (640 x 400 graphics at 0xB800) is set.
    bool graphicsMode() const { return mode_ == 0x74; }

private:
    Memory& mem_;
    MachineConfig cfg_;
    uint8_t mode_ = 7, page_ = 0;
    uint8_t cursorRow_[8] = {}, cursorCol_[8] = {};
};

// One emulated PC: memory, DOS, BIOS and the service log.
class Machine {
public:
    explicit Machine(const MachineConfig& cfg = {});

    Memory& memory() { return mem_; }
    const Memory& memory() const { return mem_; }
    Dos& dos() { return dos_; }
    const Dos& dos() const { return dos_; }
    VideoBios& bios() { return bios_; }
    const VideoBios& bios() const { return bios_; }
    const MachineConfig& config() const { return cfg_; }

    // Service entry points; each call is appended to the log.
    void int21(Regs& r);
    void int10(Regs& r);
    const std::vector<ServiceCall>& log() const { return log_; }
    void clearLog() {
        log_.clear();
        callLogStart_ = 0;
    }

    // Marks the start of one driver call: the per-call bounds count from
    // here, and a fault of an earlier call is forgotten.
    void beginCall();
    // The bound the current call passed, or "" while it keeps them all.
    const std::string& serviceFault() const { return fault_; }

private:
    // False, with the fault set, when the log is full.
    bool roomInLog();

    size_t callLogStart_ = 0;
    std::string fault_;
    MachineConfig cfg_;
    Memory mem_;
    Dos dos_;
    VideoBios bios_;
    std::vector<ServiceCall> log_;
};

}  // namespace pc
