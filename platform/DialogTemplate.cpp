/*
 * Keeps one process-wide map of dialog templates, keyed by module and a text made from the id or
 * name. Registering stores a copy and finding hands one back, both under the same lock.
 */
#include "platform/DialogTemplate.h"

#include <cctype>
#include <map>
#include <mutex>
#include <utility>

namespace {

// Ids and names never meet: an id is kept as "#<number>", a name as itself in upper case.
using TemplateKey = std::pair<HINSTANCE, std::string>;

// Built on first call, so static initialisers in other files can register dialogs whatever order
// they run in.
std::mutex& TemplateLock() {
  static std::mutex lock;
  return lock;
}

std::map<TemplateKey, DialogTemplate>& Templates() {
  static std::map<TemplateKey, DialogTemplate> templates;
  return templates;
}

// MAKEINTRESOURCE(101) gives "#101", the key the WORD overload builds; "About" gives "ABOUT".
std::string KeyOf(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
  std::string key = name;
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

BOOL Register(HINSTANCE instance, const std::string& key, const DialogTemplate& dialog) {
  std::lock_guard guard(TemplateLock());
  Templates()[{instance, key}] = dialog;
  return TRUE;
}

}  // namespace

BOOL RegisterDialogTemplate(HINSTANCE instance, WORD id, const DialogTemplate& dialog) {
  return Register(instance, "#" + std::to_string(id), dialog);
}

BOOL RegisterDialogTemplate(HINSTANCE instance, LPCSTR name, const DialogTemplate& dialog) {
  // The id test must precede *name: an id is no readable address.
  if (!name || (!IS_INTRESOURCE(name) && !*name)) return FALSE;
  return Register(instance, KeyOf(name), dialog);
}

BOOL FindDialogTemplate(HINSTANCE instance, LPCSTR name, DialogTemplate* dialog) {
  if (!name || !dialog) return FALSE;
  const std::string key = KeyOf(name);
  // Held until the copy is done, since a registration on another thread may overwrite the found
  // entry.
  std::lock_guard guard(TemplateLock());
  auto found = Templates().find({instance, key});
  if (found == Templates().end()) found = Templates().find({nullptr, key});
  if (found == Templates().end()) return FALSE;
  *dialog = found->second;
  return TRUE;
}
