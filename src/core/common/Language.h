#pragma once

#include <QString>

namespace vexa::common {

// Installs the Slovenian translators when `language` is exactly "SLO" and removes them otherwise (English
// is the source language, so it needs none): the program's own texts of every library linked in, and Qt's
// translation for its standard dialogs (file dialogs, editor context menus) where Qt's is installed.
// Windows take their texts when they are created, so this runs before the windows it should affect; the
// headless program calls it too. Returns whether the program's Slovenian texts are now in use.
bool installLanguage(const QString& language);

} // namespace vexa::common
