#pragma once

// Symbols of the host library and of plug-in entries that other binaries reach.
#define VEL_EXPORT __attribute__((visibility("default")))
// Symbols that each binary defines for itself and must never share.
#define VEL_LOCAL __attribute__((visibility("hidden")))
