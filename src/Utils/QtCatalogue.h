#pragma once

#include <QLibraryInfo>
#include <QString>

class QTranslator;

// Qt's own texts (the file chooser, standard buttons, the edits' context
// menus) in the interface language, from the catalogues the system's Qt
// ships (Debian: qttranslations5-l10n). Qt's source texts are English.
namespace QtCatalogue {

// Loads into `translator` Qt's catalogue for the interface language (0
// Chinese, 1 English) from `dir`. false, with `translator` left empty, for
// English and where the catalogue is missing: Qt's texts then stay English.
bool load(QTranslator& translator, int language,
          const QString& dir = QLibraryInfo::location(QLibraryInfo::TranslationsPath));

} // namespace QtCatalogue
