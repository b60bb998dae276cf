// Users: the current-user file, the user folders, the first-run name entry and
// the change of user from the list page.
#pragma once
#include <string>

// 1 to 16 letters, digits or "_": the only names that may become a folder.
bool isValidUserName(const std::string& name);

// Line 1 of DataFolder\benutzer\aktuellerBenutzer, or "" when it is missing or
// is not a valid user name.
std::string readCurrentUser();
void writeCurrentUser();

// Creates the current user's folder with an empty hidden list when it is missing.
void prepareUserFolder();

// The first-run text and name entry; sets userName, prepares its folder and
// writes the current-user file.
void runFirstRun();

// The change of user through the user button: the name entry in the button, then
// the new user's statistics, hidden list and play list.
void runUserEntry();
