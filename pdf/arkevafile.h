// Arkeva's file write: the whole document goes to a new file beside the target, every byte
// checked, then renamed over the target, so a full disk or a failed write never leaves half
// a file and never touches the file that was there.
#pragma once

#include <string>

// Writes `bytes` as the file `path` (UTF-8). On failure nothing at `path` has changed and
// `reason` holds the system's word for the cause; `opened` tells whether the new file could
// be made at all (a missing folder, no right to write there) or failed while written.
bool ArkevaWriteWholeFile(const std::string& path, const std::string& bytes, std::string& reason,
                          bool& opened);
