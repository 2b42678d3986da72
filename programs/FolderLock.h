// One run at a time in a folder: probebatch holds an exclusive lock on the
// folder itself (flock on the folder, no file of its own), so that renaming
// or removing b2d_out.dat during a run does not let a second run in.
#pragma once

#include <string>

// Locks <Folder> for this process until it ends (a later call for another
// folder lets the first go; the same folder again holds it as it is).
// Returns 0, or 32 (rt::kFileInUse) when another process holds the lock,
// <Why> then naming it ("process 1234", or "another process" where the
// system does not tell). A folder that cannot be opened for reading, or a
// file system without such locks, leaves the folder unlocked (0): the lock
// on b2d_out.dat itself still keeps two runs apart there.
[[nodiscard]] int LockFolderForOneRun(const std::string& Folder, std::string* Why);
