#pragma once

// The window is a module of the program's own, loaded only when no batch command is given, so
// that a batch run starts with Qt Core alone. Its one exported function takes the command line
// and returns the process's exit code.
namespace windowmodule {

constexpr char FileName[] = "libORVENFR-window.so";
constexpr char EntryPoint[] = "orvenWindowMain";
using Entry = int (*)(int argc, char** argv);

} // namespace windowmodule
