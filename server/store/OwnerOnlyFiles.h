#pragma once

#include <filesystem>
#include <string>

namespace server::store {

// The store holds PIN hashes and balances, so its file, the "-wal" and "-shm" files SQLite keeps beside
// it and the folder they are in are the server user's alone. Creates the folder (0700) and the file
// (0600) when missing and narrows the modes of what already exists, before SQLite opens the file (it
// gives its own files the mode of the database file). A shared folder with the sticky bit (/tmp) is
// left as it is, with a warning. False with the reason when a mode cannot be set.
bool MakeStoreFilesOwnerOnly(const std::filesystem::path& file, std::string& error);

}  // namespace server::store
