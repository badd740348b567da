#pragma once

class QCoreApplication;

namespace quilvane {

// Loads Qt's own Chinese translations (file dialogs, standard buttons, print dialogs) into
// `application`, so Qt's dialogs speak the language of the interface. False, with one log
// line, when they are not installed; Qt's dialogs then stay in English.
bool installQtTranslations(QCoreApplication &application);

} // namespace quilvane
