#pragma once
// The process's peak resident memory, for benchmarks that print what a run cost beside its time.
#include <fstream>
#include <string>

// The peak resident size in KiB since the last ResetPeakMemory (or the start); -1 when unknown.
inline long PeakMemoryKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Sets the peak back to what is resident now.
inline void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
