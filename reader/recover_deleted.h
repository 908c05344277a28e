// Recovery of deleted records: every record whose state byte is not 0 becomes a normal
// record again, in the data file itself.
#pragma once

#include <functional>
#include <string>

namespace tessaly {

enum class RecoveryResult { Cancelled, Recovered, NothingToRecover };

namespace recovery_texts {
inline constexpr const char* kPromptUndelete = "An original file (%s) will be overriden. To continue?";
inline constexpr const char* kUndeleted = "All records marked as deleted are recovered";
inline constexpr const char* kNoDeletedRecords = "Deleted records not found.";
}  // namespace recovery_texts

// `confirm` gets the prompt text with the file name and returns whether to go on.
// The table is checked before anything is written (a file that does not parse as a
// table, or an encrypted one, is refused with TableFileError), and the changes are
// made in a copy that replaces the original only once it is complete, so a failure
// part-way leaves the original as it was.
RecoveryResult RecoverDeletedRecords(const std::string& fileName,
                                     const std::function<bool(const std::string& prompt)>& confirm);

}  // namespace tessaly
