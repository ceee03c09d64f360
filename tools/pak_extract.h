#pragma once
// zuntool pak extract: every entry of an archive written below a new folder, all or nothing.
// The whole directory is checked before anything is written. The files go into a staging
// folder beside the target, are synced once, and the staging folder is renamed into place;
// a failure removes it. No symbolic link is ever followed and nothing that exists is replaced.

#include <cstddef>
#include <string>
#include <vector>

#include "assets/pak_directory.h"

// "ARCHIVE: entry I 'NAME'", the start of every message about one entry.
std::string describePakEntry(const std::string& archive, std::size_t index,
                             const PakDirectoryEntry& entry);

struct PakExtractPlan {
  std::vector<std::string> paths;  // per entry in directory order: its path below the target
  std::string error;               // empty when every entry can be written
};

// Refuses, naming the first entry at fault: a name that is empty, absolute, or has a "..",
// "." or empty component (also when the 31-character cut made it so), data outside the file,
// and two entries that clash: the same file, or a file where another entry needs a folder.
// Names match without regard to the letter case of A to Z, as the player finds them, and a
// folder is spelled as the first entry that names it spells it.
PakExtractPlan planPakExtraction(const std::string& archive, const std::string& folder,
                                 const std::vector<PakDirectoryEntry>& entries);

// Writes every entry at its planned path below the open folder `folderFd`, copying the data
// from `archiveFd`. Each component is opened relative to its parent without following a
// symbolic link, and every file is made new (an existing one, a link among them, is a
// failure). `shownAs` names the folder in messages. False with the message on the first failure.
bool writePakEntries(int archiveFd, const std::vector<PakDirectoryEntry>& entries,
                     const std::vector<std::string>& paths, int folderFd,
                     const std::string& shownAs, std::string& error);

// The command once the directory is read: plan, write into the staging folder, sync, rename
// into place. `folder` must not exist yet (not even as an empty folder); the folder that is to
// hold it must. Empty on success, else the message.
std::string extractPakArchive(const std::string& archive, int archiveFd,
                              const std::vector<PakDirectoryEntry>& entries,
                              const std::string& folder);
