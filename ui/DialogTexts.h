#pragma once

#include "faces/BoxTexts.h"

// Every text the dialog shows, exactly as the user sees it: its boxes'
// (faces/BoxTexts.h, which kestrin-cli shows too) and its own.
namespace kestrin::texts {

inline constexpr char kStatusFormat[] = "--Status--\r\nMaterials Loaded: %d";
// What ended the dialog when memory ran out or another fault stopped a
// command half-way; the table cannot be trusted any more, so nothing is saved.
inline constexpr char kOutOfMemory[] = "ERROR! Kestrin ran out of memory.\nNothing was saved; Kestrin ends now.\n";
inline constexpr char kUnexpectedFaultFormat[] = "ERROR! Kestrin met a fault it cannot go on from: %s\nNothing was saved; Kestrin ends now.\n";

}  // namespace kestrin::texts
