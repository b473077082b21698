#pragma once

namespace kestrin {

// The programs' exit statuses: it did what was asked; it refused or failed
// (having said why); the command line was not one it understands
// (kestrin-cli's).
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

}  // namespace kestrin
