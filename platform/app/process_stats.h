#pragma once
// What the operating system says about this process: its peak resident memory and how long
// it has run. For the run summary and benchmarks; nothing here changes how the game plays.
namespace tl {

// The most physical memory the process has held at once, in megabytes (VmHWM on Linux,
// getrusage elsewhere); 0 when the system does not say.
double peakResidentMegabytes();
// Seconds since the program started (its static initialisation, before main).
double secondsSinceProgramStart();

}  // namespace tl
