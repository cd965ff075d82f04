#pragma once
// Start-up measurement. With PINTAVO_EXIT_ON_EXPOSE set (to anything) in the
// environment, the program writes the line "exposed" to standard output once its
// first window is on the screen and painted, and ends. bench/bench_startup uses
// it to time a launch; without the variable this does nothing.
void InstallStartupProbe();
