#pragma once
// The process's peak resident memory, for benchmarks that print what a run cost beside its time.
#include <fstream>
#include <string>

// A size in KiB that /proc/self/status gives under `field` ("VmHWM:"); -1 when unknown.
inline long ProcessStatusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    return -1;
}

// The peak resident size in KiB since the last ResetPeakMemory (or the start); -1 when unknown.
inline long PeakMemoryKiB() {
    return ProcessStatusKiB("VmHWM:");
}

// The resident size in KiB now; -1 when unknown.
inline long ResidentMemoryKiB() {
    return ProcessStatusKiB("VmRSS:");
}

// Sets the peak back to what is resident now.
inline void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
