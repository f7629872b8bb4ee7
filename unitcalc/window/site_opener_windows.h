// Windows only: the shell call behind OpenWithDesktop, replaceable so that a
// window test sees exactly what a click on the site link hands to the shell.
#pragma once

#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

namespace unitcalc {

// Shaped as ShellExecuteW itself, so that nothing stands between the
// arguments a stand-in receives and those the shell would.
using ShellExecuteFunction = decltype(&ShellExecuteW);

// Puts replacement in the place of the call OpenWithDesktop makes (at first
// ShellExecuteW; nullptr puts that back) and returns the one it replaced, for
// the caller to put back.
ShellExecuteFunction ReplaceShellExecute(ShellExecuteFunction replacement);

} // namespace unitcalc
