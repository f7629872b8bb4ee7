// Qt's own texts (the edit fields' context menus, the message boxes'
// buttons) in the desktop's language, as a platform's native controls speak
// it. The windows' own texts are their programs' and stay as written.
#pragma once

#include <QString>

class QCoreApplication;

namespace captools {

// The folder of Qt's translations: on Windows the "translations" folder
// beside the programs, as a Qt application ships them there; elsewhere Qt's
// own (Debian's qt6-translations-l10n).
[[nodiscard]] QString QtTranslationsFolder();

// Installs into app the translation of Qt's texts for the system locale's
// languages, found in QtTranslationsFolder(); false when there is none,
// and Qt's texts stay English.
bool InstallQtTranslations(QCoreApplication& app);

} // namespace captools
