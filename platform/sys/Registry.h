// The machine and its registry. Here a machine is a root folder (the
// setting ORVAN_MACHINE_ROOT, the user's home when unset; tests point it at
// a temporary folder), and the registry is a tree of INI files under it,
// one file per predefined root key. Key paths use "\" between their levels,
// as the installer's table of values writes them.
#pragma once

#include <QString>

#include <optional>

namespace sys {

// The folder that stands for the machine's root.
QString machineRoot();

namespace registry {

enum class Root { ClassesRoot, CurrentUser, LocalMachine, Users };

// "HKEY_LOCAL_MACHINE" and so on.
QString rootName(Root root);

// True when the key was created (by createKey or by a value written in it).
bool keyExists(Root root, const QString& keyPath);
// Creates the key and every missing level above it; true on success
// (also when it already existed).
bool createKey(Root root, const QString& keyPath);
// The text value, or nothing when the key or the value is missing.
std::optional<QString> readText(Root root, const QString& keyPath, const QString& valueName);
// Writes a text value into an existing or new key; false when the tree
// cannot be written.
bool writeText(Root root, const QString& keyPath, const QString& valueName, const QString& value);
// Removes a value; true when it is gone (also when it was never there).
bool removeValue(Root root, const QString& keyPath, const QString& valueName);

}  // namespace registry
}  // namespace sys
